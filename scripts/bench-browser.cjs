// Times headless Chromium loading a report page and taking a screenshot of its first
// screen, beside the same bytes served as plain text, in one run of one browser. Run by
// scripts/bench-server.sh, which installs puppeteer-core outside the sources.
//
// Usage: node scripts/bench-browser.cjs MODULES_DIR RUNS PAGE_URL
// Prints the medians and their ratio; exits 1 when the page takes more than half the
// plain text's time.
'use strict';
const path = require('path');
const [modules, runsText, pageUrl] = process.argv.slice(2);
const puppeteer = require(path.join(modules, 'node_modules', 'puppeteer-core'));
const runs = Math.max(1, Number(runsText) || 5);
const target = 0.5;
// A time limit for each navigation; far above what the page takes on a busy machine.
const navigationTimeLimitMs = 120000;

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

// Load, then the first screen shown: a screenshot of the window after the load event,
// which waits for the layout and paint of what is on screen, not only the first paint.
async function showOnce(browser, address, plainBody) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1400, height: 1000 });
    if (plainBody) {
        await page.setRequestInterception(true);
        page.on('request', (request) =>
            request.respond({ status: 200, contentType: 'text/plain; charset=utf-8', body: plainBody }));
    }
    const start = performance.now();
    await page.goto(address, { waitUntil: 'load', timeout: navigationTimeLimitMs });
    await page.screenshot({ type: 'png' });
    const seconds = (performance.now() - start) / 1000;
    await page.close();
    return seconds;
}

(async () => {
    const body = Buffer.from(await (await fetch(pageUrl)).arrayBuffer());
    const browser = await puppeteer.launch({
        executablePath: '/usr/bin/chromium',
        headless: true,
        // Only loopback is reachable: no name resolves.
        args: ['--no-sandbox', '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1'],
    });
    try {
        const page = [];
        const plain = [];
        // Alternated, so that a busy moment of the machine falls on both.
        for (let run = 0; run < runs; ++run) {
            page.push(await showOnce(browser, pageUrl, null));
            plain.push(await showOnce(browser, pageUrl + '&plain', body));
        }
        const ratio = median(page) / median(plain);
        console.log(`browser: page ${median(page).toFixed(3)} s, same ${body.length} bytes as plain text ` +
                    `${median(plain).toFixed(3)} s (medians of ${runs}): ${ratio.toFixed(2)}x   ` +
                    `target <= ${target}x ${ratio <= target ? 'OK' : 'MISSED'}`);
        process.exitCode = ratio <= target ? 0 : 1;
    } finally {
        await browser.close();
    }
})().catch((error) => {
    console.error(`bench-browser: ${error.message}`);
    process.exitCode = 2;
});
