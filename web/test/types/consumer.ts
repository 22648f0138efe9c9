// A small program that uses the package as its users do, type-checked against lib/zantor.d.ts.
import { NO_CHANNEL, startEngine, type Engine, type NoChannelError } from 'zantor';

async function bestMove(depth: number): Promise<string> {
  const lines: string[] = [];
  const engine: Engine = await startEngine({
    onLine: (line) => lines.push(line),
    onError: (line) => console.error(line),
    program: 'zantor',
  });
  const reply: string[] = await engine.uci({ timeout: 10000 });
  console.log(reply.find((line) => line.startsWith('id name')));
  await engine.isReady({ timeout: 10000 });
  engine.send('position startpos moves e2e4');
  const best: string = await engine.waitFor(
    (line) => line.startsWith('bestmove'),
    () => engine.send(`go depth ${depth}`),
  );
  const status: number = await engine.quit();
  console.log(engine.channel === 'ring' ? 'shared memory' : 'service worker', status, engine.error);
  return best;
}

async function perft(): Promise<number> {
  const perftTool = await startEngine({ program: 'zantor-perft', args: ['startpos', '3'] });
  // @ts-expect-error: a command is a string
  perftTool.send(42);
  // @ts-expect-error: the handshake takes wait options, not a command
  await perftTool.uci('uci');
  // @ts-expect-error: there is no such program
  await startEngine({ program: 'stockfish' });
  return perftTool.exited;
}

bestMove(8).catch((error: NoChannelError) => {
  if (error.code === NO_CHANNEL) console.error(error.message);
});
void perft();
