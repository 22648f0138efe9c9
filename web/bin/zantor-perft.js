#!/usr/bin/env node
// zantor-perft FEN DEPTH [--divide]: counts the move tree, as the native tool does.
import { runConsole } from '../lib/console.js';

runConsole('zantor-perft', process.argv.slice(2), { readsInput: false });
