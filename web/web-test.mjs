// The browser test of the web build: Debian's chromium, headless, WebGL 2 on SwiftShader, as a phone
// (touch, 844x390 at device pixel ratio 3), driven over the DevTools protocol.
//   node web/web-test.mjs URL SCREENSHOT.png SAVE_DIR [SAVEFILE_TOOL]
// Starts from the save in SAVE_DIR (cipher.json and the shop record, written by the desktop build), so
// the page must show its coins. Plays at least 20 s of game time with fingers on the joystick and the
// attack button, checks that frames advance and the console stays free of errors, saves a screenshot,
// hides the page (the game saves, as when a phone switches apps), reloads it and checks the coins. With
// SAVEFILE_TOOL (the desktop build's tools/savefile), the save the page wrote must read on the desktop.
// Prints one line:
//   web: scene=NAME frames=N fps=X saved=yes|no
// and exits 0 only when everything held. Every wait has a bound.
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

// The DevTools client comes from the build's npm cache (scripts/web-deps.sh), not from the tree.
const CDP = createRequire(join(process.env.BRAWL_NODE_MODULES || 'node_modules', 'x.js'))('chrome-remote-interface');
const [url, shotPath, saveDir, savefileTool] = process.argv.slice(2);
const shopFile = '(ShopManager+Data).ea';
// A phone in landscape; BRAWL_WEB_TEST_SIZE=WxHxDPR measures another screen (1280x720x1: the desktop's).
const [W, H, DPR] = (process.env.BRAWL_WEB_TEST_SIZE || '844x390x3').split('x').map(Number);
const chromiumPath = process.env.BRAWL_CHROMIUM || '/usr/bin/chromium';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const log = (m) => process.stderr.write(`web-test: ${m}\n`);

async function until(what, seconds, probe) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const v = await probe();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out after ${seconds} s waiting for ${what}`);
    await sleep(250);
  }
}

const profile = mkdtempSync(join(tmpdir(), 'brawl-chromium-'));
const browser = spawn(chromiumPath, [
  '--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--ignore-gpu-blocklist', '--enable-webgl', '--no-first-run', '--no-default-browser-check',
  '--disable-background-timer-throttling', '--disable-renderer-backgrounding', '--autoplay-policy=no-user-gesture-required',
  '--remote-debugging-port=0', `--user-data-dir=${profile}`, `--window-size=${W},${H}`, 'about:blank',
], { stdio: ['ignore', 'ignore', 'pipe'] });
let browserLog = '';
browser.stderr.on('data', (d) => { browserLog = (browserLog + d).slice(-4000); });

let client;
const errors = [];
let result = { scene: '?', frames: 0, fps: 0, saved: 'no' };
let ok = false;
try {
  const portFile = join(profile, 'DevToolsActivePort');
  const port = await until('chromium to start', 30, () => existsSync(portFile) && readFileSync(portFile, 'utf8').split('\n')[0]);
  const targets = await until('a page target', 15, async () => (await CDP.List({ port })).find((t) => t.type === 'page'));
  client = await CDP({ port, target: targets });
  const { Page, Runtime, Emulation, Input, Log } = client;
  Runtime.consoleAPICalled(({ type, args }) => {
    const text = args.map((a) => a.value ?? a.description ?? '').join(' ');
    if (type === 'error' || type === 'assert') errors.push(`console.${type}: ${text}`);
    if (process.env.BRAWL_WEB_TEST_VERBOSE) log(`console.${type}: ${text}`);
  });
  Runtime.exceptionThrown(({ exceptionDetails: e }) =>
    errors.push(`exception: ${e.exception?.description ?? e.text}`));
  Log.entryAdded(({ entry }) => { if (entry.level === 'error') errors.push(`log: ${entry.text} ${entry.url ?? ''}`); });
  await Promise.all([Page.enable(), Runtime.enable(), Log.enable()]);
  await Emulation.setDeviceMetricsOverride({ width: W, height: H, deviceScaleFactor: DPR, mobile: true,
    screenOrientation: { type: 'landscapePrimary', angle: 90 } });
  await Emulation.setTouchEmulationEnabled({ enabled: true, maxTouchPoints: 5 });
  // The first load starts from the desktop-written save; later loads keep what the page stored.
  const provision = { cipher: readFileSync(join(saveDir, 'cipher.json'), 'utf8'),
    shop: readFileSync(join(saveDir, shopFile)).toString('base64') };
  await Page.addScriptToEvaluateOnNewDocument({ source: `window.brawlBeforeStart = (FS, dir) => {
    if (sessionStorage.getItem('brawl-provisioned')) return;
    sessionStorage.setItem('brawl-provisioned', '1');
    const p = ${JSON.stringify(provision)};
    FS.writeFile(dir + '/cipher.json', p.cipher);
    FS.writeFile(dir + '/${shopFile}', Uint8Array.from(atob(p.shop), (c) => c.charCodeAt(0)));
  };` });

  const evaluate = async (expr) => {
    const r = await Runtime.evaluate({ expression: expr, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expr}: ${r.exceptionDetails.exception?.description ?? r.exceptionDetails.text}`);
    return r.result.value;
  };
  const status = () => evaluate('window.brawlStatus ? window.brawlStatus() : null');
  const running = async () => {
    if (errors.some((e) => /Abort|exception/.test(e))) throw new Error(`the page failed: ${errors[0]}`);
    const s = await status();
    return s && s.frame > 5 ? s : null;
  };

  await Page.navigate({ url });
  const first = await until('the game to run its first frames', 180, running);
  log(`running: scene ${first.scene}, ${first.frame} frames, ${first.balance} coins`);
  if (first.balance !== 137) throw new Error(`the desktop-written save shows ${first.balance} coins, not 137`);

  // Fingers: a touch list over CSS pixels; each finger keeps its id while it moves.
  const touch = (type, points) => Input.dispatchTouchEvent({ type, touchPoints: points.map(([x, y, id]) => ({ x, y, id, radiusX: 8, radiusY: 8, force: 1 })) });
  const screen = () => evaluate('window.brawlScreen()');
  // A finger's tap, held long enough for two frames even on a slow software GL.
  const tap = async ([x, y]) => {
    await touch('touchStart', [[x, y, 9]]);
    await sleep(350);
    await touch('touchEnd', []);
  };
  const screens = [];
  let shots = 0;
  // Through the screens before the fight: the policy, the shop (its play button), the next round.
  const toMatch = async (seconds) => until('a match to start', seconds, async () => {
    const sc = await screen();
    if (screens[screens.length - 1] !== sc.screen) {
      screens.push(sc.screen);
      if (process.env.BRAWL_WEB_TEST_VERBOSE) {
        const shot = await Page.captureScreenshot({ format: 'png' });
        writeFileSync(`${shotPath}.${++shots}-${sc.screen}.png`, Buffer.from(shot.data, 'base64'));
      }
    }
    if (sc.screen === 'match') return sc;
    if (sc.press) await tap(sc.press);
    await sleep(700);
    return null;
  });
  let sc = await toMatch(300);
  log(`screens: ${screens.join(' > ')}`);
  // The HUD is laid out over the whole page: the joystick under the left thumb, the action button
  // under the right one (a canvas laid out at a stale size puts the button near the middle). The
  // controls show from the match's first frame on, which may come just after the screen turned.
  for (let i = 0; i < 20 && sc.screen === 'match' && (!sc.joystick || !sc.action); ++i) {
    await sleep(250);
    sc = await screen();
  }
  if (!sc.joystick || !sc.action || !(sc.joystick[0] < W * 0.35) || !(sc.action[0] > W * 0.65) ||
      !(sc.joystick[1] > H * 0.5) || !(sc.action[1] > H * 0.5))
    throw new Error(`the match HUD is not laid out over the ${W}x${H} page: joystick ${sc.joystick}, action ${sc.action}`);
  const start = await status();
  let played = 0, last = start.time, t = 0;
  const wallStart = Date.now();
  // Play: the left thumb circles on the joystick while the right one taps the action button now and
  // then, both at once. The match's game time counts; a finished match goes on to the next one.
  while (played < 20) {
    if (Date.now() - wallStart > 900000) throw new Error(`20 s of game time did not pass (played ${played.toFixed(1)} s)`);
    const now = await status();
    if (sc.screen !== 'match') {
      await touch('touchEnd', []);
      t = 0;
      sc = await toMatch(300);
      last = (await status()).time;
      continue;
    }
    played += Math.max(0, now.time - last);
    last = now.time;
    const stick = sc.joystick || [W * 0.13, H * 0.76];
    const action = sc.action || [W * 0.87, H * 0.76];
    const ang = t * 0.35;
    const finger = [stick[0] + Math.cos(ang) * 35, stick[1] + Math.sin(ang) * 35, 1];
    if (t === 0) await touch('touchStart', [[stick[0], stick[1], 1]]);
    else if (t % 10 === 0) await touch('touchStart', [finger, [action[0], action[1], 2]]);
    // A finger left out of the list is lifted: the action finger comes up, the joystick one stays.
    else await touch('touchMove', [finger]);
    await sleep(100);
    ++t;
    if (t % 5 === 0) sc = await screen();
  }
  await touch('touchEnd', []);
  const s = await status();
  if (!(s.frame > start.frame + 20)) throw new Error(`frames did not advance (${start.frame} -> ${s.frame})`);
  result = { scene: s.scene, frames: s.frame, fps: s.fps, saved: 'no' };
  log(`played ${played.toFixed(1)} s of game time in ${((Date.now() - wallStart) / 1000).toFixed(1)} s: ${s.frame} frames, ${s.fps} fps`);

  const shot = await Page.captureScreenshot({ format: 'png' });
  writeFileSync(shotPath, Buffer.from(shot.data, 'base64'));

  // Hide the page as a phone does when the player switches apps: the game pauses and saves, and the
  // page writes its storage back.
  const other = await CDP.New({ port, url: 'about:blank' });
  await CDP.Activate({ port, id: other.id });
  const hidden = await until('the page to be hidden', 10, () => evaluate('document.hidden'))
    .catch(() => false);
  if (!hidden) {
    // Some headless builds keep every tab visible: raise the same event the browser would.
    log('the page stays visible in this browser; raising its visibilitychange');
    await evaluate(`Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange')); true`);
  }
  await until('the saves to reach the browser storage', 20, () => evaluate('window.brawlSaved ? window.brawlSaved() : false'));
  const balanceBefore = (await status()).balance;
  const files = await evaluate(`Module.FS.readdir('/data').filter((f) => f.endsWith('.ea') || f.endsWith('.json'))`);
  log(`saved files: ${files.join(' ')}; ${balanceBefore} coins`);
  await CDP.Close({ port, id: other.id });
  let desktopReads = true;
  if (savefileTool) {
    // The page's save, read by the desktop build.
    const dir = mkdtempSync(join(tmpdir(), 'brawl-web-save-'));
    for (const f of ['cipher.json', shopFile]) {
      const b64 = await evaluate(`(() => { const b = Module.FS.readFile('/data/${f}'); let s = '';
        for (const c of b) s += String.fromCharCode(c); return btoa(s); })()`);
      writeFileSync(join(dir, f), Buffer.from(b64, 'base64'));
    }
    const json = JSON.parse(execFileSync(savefileTool, ['dump', join(dir, shopFile)], { encoding: 'utf8', timeout: 30000 }));
    rmSync(dir, { recursive: true, force: true });
    desktopReads = json._currency === balanceBefore;
    log(`the desktop build reads the page's save: ${json._currency} coins`);
  }

  await evaluate('window.brawlBeforeReload = true');
  await Page.reload({ ignoreCache: false });
  const after = await until('the game to run again after the reload', 180,
    async () => !(await evaluate('window.brawlBeforeReload === true')) && running());
  const filesAfter = await evaluate(`Module.FS.readdir('/data').filter((f) => f.endsWith('.ea'))`);
  result.saved = after.balance === balanceBefore && balanceBefore >= 137 && filesAfter.includes(shopFile) &&
    desktopReads ? 'yes' : 'no';
  log(`after the reload: balance ${after.balance} (before ${balanceBefore}), files ${filesAfter.join(' ')}`);
  if (errors.length) throw new Error(`the console holds errors:\n  ${errors.join('\n  ')}`);
  ok = result.saved === 'yes';
} catch (e) {
  log(`FAILED: ${e.message}`);
  if (errors.length) log(`console errors:\n  ${errors.slice(0, 20).join('\n  ')}`);
  if (browserLog && process.env.BRAWL_WEB_TEST_VERBOSE) log(`chromium: ${browserLog}`);
} finally {
  console.log(`web: scene=${result.scene} frames=${result.frames} fps=${result.fps} saved=${result.saved}`);
  try { if (client) await client.close(); } catch {}
  browser.kill('SIGKILL');
  await new Promise((r) => { if (browser.exitCode !== null) r(); else browser.once('exit', r); setTimeout(r, 5000); });
  // Chromium's helper processes may still be writing into the profile for a moment after the
  // browser itself is gone: retry, and never let the clean-up decide the test.
  try { rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 }); }
  catch (e) { log(`could not remove the browser profile ${profile}: ${e.message}`); }
}
process.exit(ok ? 0 : 1);
