#!/usr/bin/env node
// zantor-bench [DEPTH]: the fixed search suite and its total nodes, as the native tool does.
import { runConsole } from '../lib/console.js';

runConsole('zantor-bench', process.argv.slice(2), { readsInput: false });
