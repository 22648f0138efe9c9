#!/usr/bin/env node
// zantor-annotate: reviews the games of PGN files with Zantor's WebAssembly engine, as the native
// tool does with the native one (docs/annotate.md).
import { runConsole } from '../lib/console.js';

runConsole('zantor-annotate', process.argv.slice(2), { childEngines: true });
