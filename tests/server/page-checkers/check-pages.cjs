// Checks report server pages with tools nobody here wrote: the W3C Nu HTML checker
// (vnu.jar, on each page's bytes as the server sends them), axe-core's WCAG 2.1 A and
// AA rules in headless Chromium and, when asked, Lighthouse's accessibility, best
// practices and performance scores for desktop, on the pages answered 200. Run by the
// server's tests and by scripts/check-pages.sh, on addresses of 127.0.0.1 only.
//
// Usage: node check-pages.cjs MODULES_DIR [--lighthouse] URL...
// MODULES_DIR holds node_modules with this folder's package.json installed.
// Prints each finding; exits 1 when any page misses a target, 2 when a checker fails.
'use strict';
const { execFile } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { promisify } = require('util');

const args = process.argv.slice(2);
const modules = path.join(args.shift(), 'node_modules');
const withLighthouse = args[0] === '--lighthouse';
const addresses = withLighthouse ? args.slice(1) : args;

const axeTags = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'];
const lighthouseTargets = { accessibility: 100, 'best-practices': 100, performance: 90 };
// Time limits, far above what a page takes on a busy machine: axe on the large month
// takes minutes.
const navigationTimeLimitMs = 120000;
const axeTimeLimitMs = 30 * 60 * 1000;
const validatorTimeLimitMs = 10 * 60 * 1000;

let missed = 0;
function report(address, what, findings) {
    if (findings.length === 0) {
        console.log(`ok      ${what}  ${address}`);
        return;
    }
    missed += 1;
    console.log(`MISSED  ${what}  ${address}`);
    for (const finding of findings)
        console.log(`        ${finding}`);
}

// The validator reads the bytes the server sent, with the type it said.
async function validate(pages) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvel-vnu-'));
    try {
        const files = pages.map((page, index) => {
            const file = path.join(folder, `page-${index}.html`);
            fs.writeFileSync(file, page.body);
            return file;
        });
        const jar = path.join(modules, 'vnu-jar', 'build', 'dist', 'vnu.jar');
        const { stderr } = await promisify(execFile)(
            'java', ['-jar', jar, '--errors-only', '--format', 'json', '--exit-zero-always', ...files],
            { timeout: validatorTimeLimitMs, maxBuffer: 64 * 1024 * 1024 });
        const messages = JSON.parse(stderr).messages;
        pages.forEach((page, index) => {
            const url = 'file:' + files[index];
            const errors = messages.filter((message) => message.url === url && message.type !== 'info');
            report(page.address, 'Nu HTML checker',
                   errors.map((error) => `line ${error.lastLine}: ${error.message}`));
        });
    } finally {
        fs.rmSync(folder, { recursive: true, force: true });
    }
}

async function checkAxe(browser, address) {
    const { AxePuppeteer } = require(path.join(modules, '@axe-core', 'puppeteer'));
    const page = await browser.newPage();
    try {
        page.setDefaultTimeout(axeTimeLimitMs);
        await page.setViewport({ width: 1400, height: 1000 });
        await page.goto(address, { waitUntil: 'load', timeout: navigationTimeLimitMs });
        const result = await new AxePuppeteer(page).withTags(axeTags).analyze();
        report(address, 'axe-core', result.violations.map((violation) =>
            `${violation.id} (${violation.impact}, ${violation.nodes.length} elements, first ` +
            `${JSON.stringify(violation.nodes[0].target)}): ${violation.help}`));
    } finally {
        await page.close();
    }
}

async function checkLighthouse(port, address) {
    const lighthouse = (await import(path.join(modules, 'lighthouse', 'core', 'index.js'))).default;
    const desktop = (await import(path.join(modules, 'lighthouse', 'core', 'config', 'desktop-config.js'))).default;
    const result = await lighthouse(address, {
        port,
        logLevel: 'error',
        output: 'json',
        onlyCategories: Object.keys(lighthouseTargets),
    }, desktop);
    const findings = [];
    const scores = [];
    for (const [category, target] of Object.entries(lighthouseTargets)) {
        const score = Math.round((result.lhr.categories[category].score ?? 0) * 100);
        scores.push(`${category} ${score}`);
        if (score < target) {
            findings.push(`${category}: ${score}, target ${target}; failed audits:`);
            for (const reference of result.lhr.categories[category].auditRefs) {
                const audit = result.lhr.audits[reference.id];
                if (reference.weight > 0 && audit.score !== null && audit.score < 1)
                    findings.push(`  ${audit.id} (${audit.displayValue ?? audit.score}): ${audit.title}`);
            }
        }
    }
    report(address, `Lighthouse (${scores.join(', ')})`, findings);
}

(async () => {
    const pages = [];
    for (const address of addresses) {
        const answer = await fetch(address);
        pages.push({ address, status: answer.status, body: Buffer.from(await answer.arrayBuffer()) });
    }
    await validate(pages);

    const puppeteer = require(path.join(modules, 'puppeteer-core'));
    const browser = await puppeteer.launch({
        executablePath: '/usr/bin/chromium',
        headless: true,
        // Only loopback is reachable: no name resolves.
        args: ['--no-sandbox', '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1',
               '--remote-debugging-port=0'],
        protocolTimeout: axeTimeLimitMs,
    });
    try {
        for (const address of addresses)
            await checkAxe(browser, address);
        if (withLighthouse) {
            const port = Number(new URL(browser.wsEndpoint()).port);
            for (const page of pages.filter((page) => page.status === 200))
                await checkLighthouse(port, page.address);
        }
    } finally {
        await browser.close();
    }
    process.exitCode = missed === 0 ? 0 : 1;
})().catch((error) => {
    console.error(`check-pages: ${error.stack || error.message}`);
    process.exitCode = 2;
});
