// Draws the page's PNG icons from its SVG ones with Debian's Chromium (puppeteer-core), for the
// app manifest. The PNGs are kept in the repository; run this after changing an SVG.
//   node scripts/icons.js
// Environment: ZANTOR_CHROMIUM (default /usr/bin/chromium).
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const icons = path.join(path.dirname(path.dirname(fileURLToPath(import.meta.url))), 'page', 'icons');
const drawings = [
  ['icon.svg', 192, 'icon-192.png'],
  ['icon.svg', 512, 'icon-512.png'],
  ['icon-maskable.svg', 512, 'icon-maskable-512.png'],
];

const browser = await puppeteer.launch({
  executablePath: process.env.ZANTOR_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
});
try {
  const page = await browser.newPage();
  for (const [svg, size, png] of drawings) {
    await page.setViewport({ width: size, height: size });
    const source = fs.readFileSync(path.join(icons, svg), 'utf8');
    await page.setContent(
      `<body style="margin:0"><img style="display:block;width:${size}px;height:${size}px" src="data:image/svg+xml;base64,${Buffer.from(source).toString('base64')}"></body>`,
    );
    await page.waitForFunction(() => document.querySelector('img').complete);
    await page.screenshot({ path: path.join(icons, png), omitBackground: true });
    console.log(`page/icons/${png}`);
  }
} finally {
  await browser.close();
}
