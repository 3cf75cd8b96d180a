// Serves build/web/ with the headers the game needs: cross-origin isolation for its threads (shared
// memory), wasm's type, gzip where the browser takes it.
//   node web/serve.mjs [--port N] [--lan]
// Plain http on 127.0.0.1 by default. --lan listens on every interface over https with a
// self-signed certificate (made once with openssl), since a phone's browser isolates a page, and so
// gives it threads, only in a secure context.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, statSync } from 'node:fs';
import http from 'node:http';
import https from 'node:https';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../build/web');
const args = process.argv.slice(2);
const lan = args.includes('--lan');
const portAt = args.indexOf('--port');
const port = portAt >= 0 ? Number(args[portAt + 1]) : 8080;

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json', '.png': 'image/png',
};
const gzipped = new Map();  // path -> { mtime, body }

function gzipOf(file, stat) {
  const kept = gzipped.get(file);
  if (kept && kept.mtime === stat.mtimeMs) return kept.body;
  const body = zlib.gzipSync(readFileSync(file), { level: 9 });
  gzipped.set(file, { mtime: stat.mtimeMs, body });
  return body;
}

function handle(request, response) {
  const url = new URL(request.url, 'http://host');
  const relative = decodeURIComponent(url.pathname) === '/' ? 'index.html' : decodeURIComponent(url.pathname);
  const file = path.join(root, path.normalize(relative));
  const headers = {
    'Cross-Origin-Opener-Policy': 'same-origin',
    'Cross-Origin-Embedder-Policy': 'require-corp',
    'Cross-Origin-Resource-Policy': 'same-origin',
    'Cache-Control': 'no-cache',
  };
  let stat;
  try {
    stat = file.startsWith(root) ? statSync(file) : null;
  } catch {
    stat = null;
  }
  if (!stat || !stat.isFile()) {
    response.writeHead(404, { ...headers, 'Content-Type': 'text/plain' });
    response.end(`not found: ${url.pathname}\n`);
    return;
  }
  headers['Content-Type'] = types[path.extname(file)] || 'application/octet-stream';
  let body = readFileSync(file);
  if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
    body = gzipOf(file, stat);
    headers['Content-Encoding'] = 'gzip';
  }
  headers['Content-Length'] = body.length;
  response.writeHead(200, headers);
  response.end(request.method === 'HEAD' ? undefined : body);
}

function certificate() {
  const folder = path.resolve(here, '../build/web-certificate');
  const key = path.join(folder, 'key.pem'), cert = path.join(folder, 'cert.pem');
  if (!existsSync(cert)) {
    mkdirSync(folder, { recursive: true });
    execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '365', '-subj', '/CN=skidline',
      '-keyout', key, '-out', cert], { stdio: 'ignore' });
  }
  return { key: readFileSync(key), cert: readFileSync(cert) };
}

if (!existsSync(path.join(root, 'index.html'))) {
  console.error(`serve: ${root} has no index.html; build it first with ./run web`);
  process.exit(1);
}
const server = lan ? https.createServer(certificate(), handle) : http.createServer(handle);
server.listen(port, lan ? '0.0.0.0' : '127.0.0.1', () => {
  if (!lan) {
    console.log(`serving ${root} on http://127.0.0.1:${port}/`);
    return;
  }
  const addresses = Object.values(os.networkInterfaces()).flat().filter((a) => a && a.family === 'IPv4' && !a.internal);
  for (const a of addresses) console.log(`serving ${root} on https://${a.address}:${port}/ (self-signed: accept it once)`);
});
