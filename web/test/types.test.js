// The package's TypeScript declarations: a small consumer type-checks against them with
// `tsc --noEmit` (misuse marked with @ts-expect-error must be refused), and they declare exactly
// the names the module exports.
//   node --test test/types.test.js
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { webFolder } from './helpers.js';

test('a consumer type-checks against the declarations', () => {
  const tsc = createRequire(import.meta.url).resolve('typescript/bin/tsc');
  const result = (() => {
    try {
      return {
        status: 0,
        output: execFileSync(process.execPath, [tsc, '-p', 'test/types'], { cwd: webFolder, encoding: 'utf8' }),
      };
    } catch (error) {
      return { status: error.status, output: `${error.stdout}${error.stderr}` };
    }
  })();
  assert.equal(result.status, 0, result.output);
});

test('the declarations name every export of the module and no other', async () => {
  const manifest = JSON.parse(fs.readFileSync(path.join(webFolder, 'package.json'), 'utf8'));
  assert.equal(manifest.types, manifest.exports['.'].types);
  const declarations = fs.readFileSync(path.join(webFolder, manifest.types), 'utf8');
  const declared = [...declarations.matchAll(/^export declare (?:const|function) (\w+)/gm)].map((m) => m[1]);
  const module = await import(path.join(webFolder, manifest.exports['.'].default));
  assert.deepEqual(declared.sort(), Object.keys(module).sort());
});
