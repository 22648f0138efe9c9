// The browser suite's budget (budget.js), with a budget of one second: a wait that outlasts it fails
// naming what it awaited, one that ends in time is untouched, and a suite that still does not end
// ends itself, killing what it started, well before CTest's limit.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { webFolder } from './helpers.js';

// Runs `source` as a module in a Node.js of its own with a budget of one second.
function run(source) {
  return new Promise((resolve) => {
    const child = spawn(process.execPath, ['--input-type=module', '-e', source], {
      cwd: webFolder,
      env: { ...process.env, ZANTOR_BUDGET_S: '1' },
    });
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', (chunk) => (stdout += chunk));
    child.stderr.on('data', (chunk) => (stderr += chunk));
    child.on('exit', (status) => resolve({ status, stdout, stderr }));
  });
}

test('past the budget a wait fails naming what it awaited, and a suite that hangs on ends itself', async () => {
  const { status, stdout, stderr } = await run(`
    import { spawn } from 'node:child_process';
    import { children, withinBudget } from './test/budget.js';
    console.log(await withinBudget('a quick answer', new Promise((resolve) => setTimeout(resolve, 100, 'answered'))));
    await withinBudget('the engine’s reply', new Promise(() => {})).catch((error) => console.log(error.message));
    // A child that would outlive the suite, and a suite that never ends by itself.
    const sleeper = spawn('sleep', ['600'], { stdio: 'ignore' });
    children.add(sleeper);
    console.log('child', sleeper.pid);
    setInterval(() => {}, 1000);
  `);
  const lines = stdout.trim().split('\n');
  assert.equal(lines[0], 'answered');
  assert.equal(lines[1], "the suite's budget of 1 s is spent, awaiting the engine’s reply");
  assert.equal(status, 1);
  assert.match(
    stderr,
    /the suite's budget of 1 s is spent and the suite has not ended 20 s later; the budget stopped: the engine’s reply/,
  );
  const pid = Number(lines[2].split(' ')[1]);
  // Gone, or dead and waiting to be reaped by whoever adopted it.
  let state = 'gone';
  try {
    state = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1][0];
  } catch {
    // No such process.
  }
  assert.ok(state === 'gone' || state === 'Z', `the child outlived the suite (state ${state})`);
});
