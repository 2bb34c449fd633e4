// Serves the web build for local play: `node web/tools/serve.mjs [DIR]`, on 127.0.0.1 unless
// HOST says otherwise (HOST=0.0.0.0 lets a phone on the same network play), port PORT (8080).
// Static files only, confined to DIR; a brotli copy (file.br) is sent when the browser takes it.
import { createServer } from 'node:http';
import { createReadStream, promises as fs } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
};

// The file a request path names inside root, or null when it would leave root (.., encoded
// slashes, NUL) or cannot be decoded.
export function resolveInside(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath.split('?')[0].split('#')[0]);
  } catch {
    return null;
  }
  if (decoded.includes('\0') || decoded.includes('\\')) return null;
  if (decoded.endsWith('/')) decoded += 'index.html';
  const base = path.resolve(root);
  const full = path.resolve(base, '.' + path.posix.normalize('/' + decoded));
  if (full !== base && !full.startsWith(base + path.sep)) return null;
  return full;
}

export function startServer({ root, host = '127.0.0.1', port = 8080, log = () => {} }) {
  const server = createServer(async (req, res) => {
    const send = (status, text) => {
      res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8' });
      res.end(text);
      log(`${status} ${req.method} ${req.url}`);
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') return send(405, 'method not allowed\n');
    const file = resolveInside(root, req.url || '/');
    if (!file) return send(404, 'not found\n');
    let stat;
    try {
      stat = await fs.stat(file);
      if (!stat.isFile()) return send(404, 'not found\n');
    } catch {
      return send(404, 'not found\n');
    }
    const headers = {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
      'X-Content-Type-Options': 'nosniff',
    };
    let body = file;
    let size = stat.size;
    if (/\bbr\b/.test(req.headers['accept-encoding'] || '')) {
      try {
        const br = await fs.stat(file + '.br');
        if (br.isFile() && br.mtimeMs >= stat.mtimeMs) {
          body = file + '.br';
          size = br.size;
          headers['Content-Encoding'] = 'br';
          headers['Vary'] = 'Accept-Encoding';
        }
      } catch {
        // no compressed copy: the plain file
      }
    }
    headers['Content-Length'] = String(size);
    res.writeHead(200, headers);
    log(`200 ${req.method} ${req.url}`);
    if (req.method === 'HEAD') return res.end();
    createReadStream(body).on('error', () => res.destroy()).pipe(res);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const here = path.dirname(fileURLToPath(import.meta.url));
  const root = path.resolve(process.argv[2] || path.join(here, '../../build/web'));
  const host = process.env.HOST || '127.0.0.1';
  const port = Number(process.env.PORT || 8080);
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error(`serve: PORT must be a port number, not "${process.env.PORT}"`);
    process.exit(2);
  }
  try {
    await fs.access(path.join(root, 'index.html'));
  } catch {
    console.error(`serve: ${root}/index.html is missing; run "make web" first`);
    process.exit(1);
  }
  const server = await startServer({ root, host, port, log: (l) => console.log(l) });
  const { port: bound } = server.address();
  console.log(`Lockdown Dash: http://${host === '0.0.0.0' ? '<this machine>' : host}:${bound}/  (Ctrl-C stops)`);
}
