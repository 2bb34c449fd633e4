// Writes a brotli copy (file.br, quality 11) beside each file of the web build that a browser
// downloads, for the server to send to browsers that take brotli. `node compress.mjs DIR`.
import { brotliCompressSync, constants } from 'node:zlib';
import { readFileSync, writeFileSync, readdirSync, statSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const SHIPPED = /\.(html|js|wasm|data|css)$/;

export function brotli(buffer) {
  return brotliCompressSync(buffer, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: 11,
      [constants.BROTLI_PARAM_SIZE_HINT]: buffer.length,
    },
  });
}

// The shipped files of dir with their plain and brotli sizes, writing the .br copies and
// files.json (each file's plain size, which the loading screen needs to show progress while the
// browser unpacks compressed downloads).
export function compressDir(dir) {
  const out = [];
  const sizes = {};
  for (const name of readdirSync(dir).sort()) {
    const file = path.join(dir, name);
    if (!SHIPPED.test(name) || !statSync(file).isFile()) continue;
    const plain = readFileSync(file);
    const packed = brotli(plain);
    writeFileSync(file + '.br', packed);
    out.push({ file: name, bytes: plain.length, brotli: packed.length });
    sizes[name] = plain.length;
  }
  writeFileSync(path.join(dir, 'files.json'), JSON.stringify(sizes) + '\n');
  return out;
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const dir = process.argv[2];
  if (!dir) {
    console.error('usage: node compress.mjs DIR');
    process.exit(2);
  }
  compressDir(dir);
}
