// Runs the browser build's tools/navcompare under node with the npm navigation module, as the page
// does: node web/navcompare-node.mjs RECAST_JS NAVCOMPARE_JS [navcompare arguments...]
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const [recastJs, gameJs, ...args] = process.argv.slice(2);
const Recast = (await import(pathToFileURL(resolve(recastJs)).href)).default;
// The package is built for browsers: its wasm is handed over instead of fetched.
globalThis.BrawlRecast = await Recast({ wasmBinary: readFileSync(join(dirname(resolve(recastJs)), 'recast-navigation.wasm.wasm')) });
process.argv = [process.argv[0], gameJs, ...args];
// Emscripten 3.1.6 would fetch() its wasm by file name under a node that has fetch; it reads files instead.
delete globalThis.fetch;
createRequire(import.meta.url)(resolve(gameJs));
