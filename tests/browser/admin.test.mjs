// The admin page of keltar-devserver in headless Chromium (Debian's chromium, driven by
// playwright-core): one case per run, each on a server of its own with the demo data.
//
//   node admin.test.mjs CASE DEVSERVER CODEC OUT_DIR
//
// A case fails on a failed check, on an uncaught page error, on any console error it did not
// announce, and when a page is wider than the window. Each case saves a screenshot, OUT_DIR/CASE.png.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import readline from 'node:readline';

const [caseName, devserver, codec, outDir] = process.argv.slice(2);
const executablePath = process.env.KELTAR_CHROMIUM || '/usr/bin/chromium';

// Starts the emulator on a free port; resolves with it and its base URL (its first line).
function startServer(dir) {
  const child = spawn(devserver, ['--port', '0', '--db', join(dir, 'dev.db')], { stdio: ['ignore', 'pipe', 'pipe'] });
  child.stderr.resume();
  return new Promise((resolve, reject) => {
    const lines = readline.createInterface({ input: child.stdout });
    lines.once('line', (base) => resolve({ child, base }));
    child.once('exit', (code) => reject(new Error(`keltar-devserver exited with ${code}`)));
  });
}

// A request of the SDK's body format, encoded by keltar-codec.
async function sdkPost(base, path, params) {
  const body = execFileSync(codec, ['encode'], { input: JSON.stringify(params) });
  const reply = await fetch(`${base}sdkapicoupon/${path}`, { method: 'POST', body, headers: { 'Content-Type': 'text/html' } });
  return Buffer.from(await reply.arrayBuffer());
}

async function api(base, method, path, body) {
  const reply = await fetch(`${base}admin/api/${path}`, {
    method, body: body && JSON.stringify(body), headers: { 'Content-Type': 'application/json' },
  });
  return reply.json();
}

// The page has no sideways scroll at the window's width.
async function fitsWidth(page) {
  const { scroll, client } = await page.evaluate(() => ({
    scroll: document.documentElement.scrollWidth, client: document.documentElement.clientWidth,
  }));
  assert.ok(scroll <= client, `the page is ${scroll} px wide in a ${client} px window`);
}

async function submitAndWait(page, locator) {
  await Promise.all([page.waitForNavigation(), locator.click()]);
}

const loginParams = {
  z: 'keltar_adult', b: 'adult2026', c: '3', d: '1001', e: 'BROWSER', f: '1', x: '1', vs: '1.0.0',
};

const cases = {
  async MakeAnAccountAMinor(page, base) {
    await page.goto(`${base}admin/accounts`);
    const row = page.locator('#row-keltar_adult');
    await row.locator('summary', { hasText: '操作' }).click();
    await row.locator('select[name=minor]').selectOption('1');
    await row.locator('input[name=daily_allowance]').fill('600');
    await submitAndWait(page, row.getByRole('button', { name: '保存' }));
    assert.match(page.url(), /\/admin\/accounts\?msg=.*#row-keltar_adult$/);
    await page.locator('.msg', { hasText: '已保存' }).waitFor();
    const changed = page.locator('tr.changed');
    assert.equal(await changed.getAttribute('id'), 'row-keltar_adult');
    assert.equal((await changed.locator('td').nth(5).textContent()).trim(), '是');
    const account = await api(base, 'GET', 'accounts/keltar_adult');
    assert.equal(account.account.minor, true);
    assert.equal(account.account.daily_allowance, 600);
  },

  async PublishANotice(page, base) {
    await page.goto(`${base}admin/content`);
    const add = page.locator('details', { hasText: '添加公告' });
    await add.locator('summary').click();
    await add.locator('input[name=content]').fill('今晚 22:00 停服维护');
    await add.locator('input[name=status]').fill('1');
    await submitAndWait(page, add.getByRole('button', { name: '添加' }));
    const row = page.locator('#notices ~ div tr.changed').first();
    await row.waitFor();
    assert.match(await row.textContent(), /今晚 22:00 停服维护/);
    const notices = await api(base, 'GET', 'notices?game_id=1001');
    assert.equal(notices.rows[0].content, '今晚 22:00 停服维护');
  },

  async AddAndRemoveAFaultRule(page, base) {
    await page.goto(`${base}admin/faults`);
    const form = page.locator('form[action="/admin/form/fault-add/new"]');
    await form.locator('select[name=path]').selectOption('login/dologin');
    await form.locator('select[name=kind]').selectOption('status');
    await form.locator('input[name=value]').fill('503');
    await form.locator('input[name=count]').fill('2');
    await submitAndWait(page, form.getByRole('button', { name: '添加规则' }));
    await page.locator('.msg', { hasText: '已保存' }).waitFor();
    const rule = page.locator('tr.changed');
    assert.match(await rule.textContent(), /login\/dologin.*status.*status 503/);
    let rules = (await api(base, 'GET', 'faults')).rules;
    assert.deepEqual(rules.map((r) => [r.path, r.kind, r.status, r.count]), [['login/dologin', 'status', 503, 2]]);
    await api(base, 'POST', 'faults', { path: '*', kind: 'delay', delay_ms: 300 });
    await page.reload();
    await page.screenshot({ path: join(outDir, 'FaultRules.png'), fullPage: true });
    await submitAndWait(page, page.locator(`#row-${rules[0].id}`).getByRole('button', { name: '删除' }));
    rules = (await api(base, 'GET', 'faults')).rules;
    assert.deepEqual(rules.map((r) => r.kind), ['delay']);
    assert.equal(await page.locator(`#row-${rules[0].id}`).count(), 1);
  },

  async ResetToTheDemoData(page, base) {
    await api(base, 'POST', 'accounts', { username: 'browser_tester', password: 'secret12' });
    await page.goto(`${base}admin/accounts`);
    assert.equal(await page.locator('#row-browser_tester').count(), 1);
    await page.goto(`${base}admin/state`);
    await submitAndWait(page, page.getByRole('button', { name: '重置为演示数据' }));
    await page.locator('.msg', { hasText: '已保存' }).waitFor();
    await page.goto(`${base}admin/accounts`);
    assert.equal(await page.locator('#row-browser_tester').count(), 0);
    assert.equal(await page.locator('#row-keltar_adult').count(), 1);
  },

  async ExportAndImportTheState(page, base, expectConsoleError) {
    await page.goto(`${base}admin/state`);
    const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('link', { name: /导出/ }).click()]);
    const saved = join(outDir, 'exported-state.json');
    await download.saveAs(saved);
    await api(base, 'POST', 'accounts', { username: 'after_export', password: 'secret12' });
    const form = page.locator('form#import');
    await form.locator('input[type=file]').setInputFiles(saved);
    await submitAndWait(page, form.getByRole('button', { name: '导入并替换' }));
    await page.locator('.msg', { hasText: '已导入' }).waitFor();
    assert.equal((await fetch(`${base}admin/api/accounts/after_export`)).status, 404);
    const bad = join(outDir, 'bad-state.json');
    writeFileSync(bad, JSON.stringify({ format: 'keltar-devserver-state', version: 99, tables: {} }));
    // Chromium reports the refusal (400) of the import's fetch on the console.
    expectConsoleError(/status of 400/);
    await form.locator('input[type=file]').setInputFiles(bad);
    await submitAndWait(page, form.getByRole('button', { name: '导入并替换' }));
    await page.locator('.msg', { hasText: '失败：version 99 is not 1' }).waitFor();
    assert.equal((await api(base, 'GET', 'accounts/keltar_adult')).ok, true);
  },

  async ReadADecodedRequestInTheInspector(page, base) {
    await sdkPost(base, 'login/dologin', loginParams);
    await api(base, 'POST', 'faults', { path: 'login/dologin', kind: 'status', status: 500, count: 1 });
    await sdkPost(base, 'login/dologin', loginParams);
    await page.goto(`${base}admin/requests?account=keltar_adult`);
    const rows = page.locator('#requests tr[id^=request-]');
    assert.equal(await rows.count(), 2);
    const failed = rows.nth(0);
    assert.match(await failed.textContent(), /login\/dologin.*500.*keltar_adult.*status 500/);
    const login = rows.nth(1);
    await login.locator('summary').click();
    const request = JSON.parse(await login.locator('pre.request').textContent());
    const reply = JSON.parse(await login.locator('pre.reply').textContent());
    assert.equal(request.z, 'keltar_adult');
    assert.equal(request.b, '***');
    assert.equal(reply.x, '登录成功');
    for (const key of ['c', 'd', 'sid']) assert.equal(reply[key], '***', key);
    await page.screenshot({ path: join(outDir, 'RequestInspector.png'), fullPage: true });
  },

  async MoveTheOperatorsClock(page, base) {
    await page.goto(`${base}admin/accounts`);
    const before = await api(base, 'GET', 'clock');
    assert.equal(await page.getByRole('button', { name: '进入未成年禁玩时段' }).isDisabled(), true);
    await submitAndWait(page, page.getByRole('button', { name: '下一天' }));
    assert.match(page.url(), /\/admin\/accounts/);
    const moved = await api(base, 'GET', 'clock');
    assert.ok(Math.abs(moved.offset_seconds - 86400) < 60, `offset ${moved.offset_seconds}`);
    assert.equal(moved.at.slice(0, 10) > before.at.slice(0, 10), true);
    await api(base, 'POST', 'games/1001', { minor_hours_from: 20, minor_hours_to: 21 });
    await page.reload();
    await submitAndWait(page, page.getByRole('button', { name: '进入未成年禁玩时段' }));
    const closed = await api(base, 'GET', 'clock');
    // The operator's clock runs on from 21:00 while the page answers: allow a loaded machine half a minute.
    assert.match(closed.at, /T21:00:[0-2]\d\+08:00$/);
    assert.equal(await page.locator('#operator-time').textContent(), closed.at.slice(0, 10) + ' 21:00');
    await submitAndWait(page, page.getByRole('button', { name: '回到真实时间' }));
    assert.equal((await api(base, 'GET', 'clock')).offset_seconds, 0);
  },

  async EverySectionFitsFrom360To1280(page, base) {
    await sdkPost(base, 'login/dologin', loginParams);
    for (const width of [360, 1280]) {
      await page.setViewportSize({ width, height: 800 });
      for (const section of ['', 'games', 'accounts', 'content', 'sms', 'orders', 'requests', 'faults', 'state']) {
        await page.goto(`${base}admin${section ? '/' + section : ''}`);
        await fitsWidth(page);
        if (section === 'accounts' || section === 'requests') {
          await page.screenshot({ path: join(outDir, `Layout-${section}-${width}.png`), fullPage: true });
        }
      }
    }
  },
};

async function main() {
  const run = cases[caseName];
  if (!run) throw new Error(`no case ${caseName}; cases: ${Object.keys(cases).join(', ')}`);
  if (!existsSync(executablePath)) {
    console.log(`${caseName}: skipped, no chromium at ${executablePath} (scripts/setup installs it)`);
    process.exitCode = 77;
    return;
  }
  // Installed by scripts/setup from the lockfile; a missing one fails the case with npm's message.
  const { chromium } = await import('playwright-core');
  mkdirSync(outDir, { recursive: true });
  const dir = mkdtempSync(join(tmpdir(), 'keltar-browser-'));
  const { child, base } = await startServer(dir);
  const browser = await chromium.launch({ executablePath, args: ['--no-sandbox'] });
  const problems = [];
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
    const expected = [];
    page.on('console', (message) => {
      if (message.type() !== 'error') return;
      const allowed = expected.findIndex((pattern) => pattern.test(message.text()));
      if (allowed >= 0) expected.splice(allowed, 1);
      else problems.push(`console: ${message.text()}`);
    });
    page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
    page.setDefaultTimeout(10000);
    try {
      await run(page, base, (pattern) => expected.push(pattern));
      await fitsWidth(page);
    } finally {
      await page.screenshot({ path: join(outDir, `${caseName}.png`), fullPage: true });
    }
    assert.deepEqual(problems, [], 'the page logged errors');
    assert.deepEqual(expected, [], 'an expected console error did not come');
  } finally {
    await browser.close();
    child.kill('SIGTERM');
    rmSync(dir, { recursive: true, force: true });
  }
}

main().then(() => console.log(`${caseName}: passed`), (error) => {
  console.error(`${caseName}: ${error.stack || error}`);
  process.exitCode = 1;
});
