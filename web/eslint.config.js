// ESLint for the package: the recommended rules, with the globals of where each file runs. Layout
// is Prettier's business (npm run lint checks both).
import js from '@eslint/js';
import globals from 'globals';

export default [
  { ignores: ['node_modules/', 'dist/', 'www/'] },
  js.configs.recommended,
  {
    languageOptions: { ecmaVersion: 2022, sourceType: 'module', globals: globals.node },
  },
  // The page runs in a browser; the module API and the worker in a browser or Node.js.
  { files: ['page/**/*.js'], languageOptions: { globals: globals.browser } },
  { files: ['lib/**/*.js'], languageOptions: { globals: { ...globals.browser, ...globals.node } } },
  {
    files: ['**/*.cjs'],
    languageOptions: { sourceType: 'commonjs', globals: { ...globals.worker, ...globals.node } },
  },
  // The service worker and the file it loads are classic scripts.
  {
    files: ['page/sw.js', 'page/offline.js'],
    languageOptions: { sourceType: 'script', globals: globals.serviceworker },
  },
  // Code passed to page.evaluate and its kin runs in the page.
  {
    files: ['test/**/*.js', 'bench/**/*.js', 'scripts/icons.js'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
];
