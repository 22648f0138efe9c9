#!/usr/bin/env node
// Zantor as a UCI console program on standard input and output.
import { runConsole } from '../lib/console.js';

runConsole('zantor', process.argv.slice(2));
