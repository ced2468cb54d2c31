#!/usr/bin/env node
// Holds Palvrin's reading of pasted HTML against a real browser's: the
// marker lines of html_to_text's text and of Chromium's innerText, on
// documents from generate.mjs. A difference is shrunk to a small document
// and counted by cause. Exits 1 on any difference.
//
// usage: check.mjs --markers PATH [--seed N] [--count N] [--seeds N]
//   --markers  the html_markers program built with the tests
//   --seed     the first seed (1); --seeds how many seeds from it (1)
//   --count    documents per seed (300)
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { Chromium } from './chromium.mjs';
import { generate } from './generate.mjs';

const options = { seed: 1, seeds: 1, count: 300, markers: '' };
for (let i = 2; i < process.argv.length; i += 2) {
    const name = process.argv[i].replace(/^--/, '');
    if (!(name in options)) {
        console.error(`unknown option ${process.argv[i]}`);
        process.exit(2);
    }
    options[name] = name === 'markers' ? process.argv[i + 1] : Number(process.argv[i + 1]);
}
if (!options.markers) {
    console.error('usage: check.mjs --markers PATH [--seed N] [--seeds N] [--count N]');
    process.exit(2);
}

// html_markers, kept running: one request a line, one answer a line.
class Markers {
    constructor(path) {
        this.child = spawn(path, [], { stdio: ['pipe', 'pipe', 'inherit'] });
        this.waiting = [];
        createInterface({ input: this.child.stdout }).on('line', (line) => {
            const answer = JSON.parse(line);
            this.waiting.shift()(answer);
        });
    }
    of(html, text) {
        return new Promise((resolve) => {
            this.waiting.push(resolve);
            this.child.stdin.write(JSON.stringify({ html, text }) + '\n');
        });
    }
    stop() { this.child.stdin.end(); }
}

const same = (a, b) => a.length === b.length && a.every((line, i) => line === b[i]);

async function differs(browser, markers, html) {
    const [text] = await browser.innerTexts([html]);
    const { ours, browser: theirs } = await markers.of(html, text);
    return same(ours, theirs) ? null : { ours, browser: theirs, text };
}

// Tags, comments, references and runs of text, the pieces a reduction takes away.
function pieces(html) {
    return html.match(/<!--[\s\S]*?-->|<[^>]*>?|&#?\w*;?|[^<&\s]+|\s+/g) || [];
}

// Shrinks a document while it still differs: takes away runs of pieces,
// halving the run each round, then single characters of what is left.
async function reduce(browser, markers, html, budget = 600) {
    let parts = pieces(html);
    let tries = 0;
    for (let size = Math.max(1, parts.length >> 1); size >= 1 && tries < budget; size >>= 1) {
        for (let start = 0; start < parts.length && tries < budget;) {
            const candidate = parts.slice(0, start).concat(parts.slice(start + size));
            ++tries;
            if (await differs(browser, markers, candidate.join('')))
                parts = candidate;
            else
                start += size;
        }
    }
    let text = parts.join('');
    for (let i = 0; i < text.length && tries < budget;) {
        const candidate = text.slice(0, i) + text.slice(i + 1);
        ++tries;
        if (await differs(browser, markers, candidate))
            text = candidate;
        else
            ++i;
    }
    return text;
}

// What a shrunk document's difference comes from, by what it still holds.
const formatting = '(a|b|big|code|em|font|i|nobr|s|small|strike|strong|tt|u)';
const causes = [
    // The parser's adoption agency moves a block that an end tag of b, i...
    // closes around out of the elements it stood in, with the text already
    // in it; html_to_text writes text as it reads and does not move it.
    ['a block closed by the end of a formatting element around it (moved by the parser, not followed)',
     new RegExp(`<${formatting}\\b[^>]*>.*<(div|p|section|center|blockquote|h\\d|address|ul|ol|li|pre)\\b.*</\\1>`, 'is')],
    // Chromium wraps such a cell's content in a box of its own, whose
    // first empty inline block takes the space after it.
    ['a table cell whose display is contents (the browser\'s anonymous cell, not followed)',
     /<t[dh]\b[^>]*display\s*:\s*contents/i],
    ['text hidden by CSS', /display\s*:\s*none|visibility|hidden/i],
    ['display in an inline style', /display\s*:/i],
    ['white-space in a style', /white-space/i],
    ['preformatted text', /<(pre|listing|xmp|plaintext|textarea)/i],
    ['a table', /<\/?(table|tbody|thead|tfoot|tr|td|th|caption|col)/i],
    ['an image', /<img/i],
    ['a character reference', /&/],
    ['a list marker', /mso-list|supportLists/i],
    ['a stray or misnested tag', /<\//],
];
const causeOf = (html) => (causes.find(([, pattern]) => pattern.test(html)) || ['other'])[0];

const browser = await Chromium.start();
const markers = new Markers(options.markers);
const differing = []; // { seed, index, html }
let documents = 0;
try {
    for (let seed = options.seed; seed < options.seed + options.seeds; ++seed) {
        const htmls = [];
        for (let i = 0; i < options.count; ++i)
            htmls.push(generate(seed, i));
        const texts = await browser.innerTexts(htmls);
        for (let i = 0; i < htmls.length; ++i) {
            ++documents;
            const { ours, browser: theirs } = await markers.of(htmls[i], texts[i]);
            if (!same(ours, theirs))
                differing.push({ seed, index: i, html: htmls[i] });
        }
    }
    // Shrink the differences, a few of each cause at most: the first of a
    // cause shows it; the count says how often it came.
    const table = new Map();
    for (const { seed, index, html } of differing) {
        const small = await reduce(browser, markers, html, table.size < 12 ? 600 : 150);
        const cause = causeOf(small);
        const entry = table.get(cause) || { count: 0, smallest: null };
        ++entry.count;
        if (!entry.smallest || small.length < entry.smallest.html.length) {
            const result = await differs(browser, markers, small);
            entry.smallest = { html: small, seed, index, ...result };
        }
        table.set(cause, entry);
    }
    console.log(`${documents} documents (seeds ${options.seed}..${options.seed + options.seeds - 1}, `
                + `${options.count} each): ${differing.length} whose marker lines differ from Chromium's.`);
    if (table.size) {
        console.log('\n| cause | documents | smallest example | Palvrin | Chromium |');
        console.log('|---|---:|---|---|---|');
        const cell = (x) => JSON.stringify(x).replace(/\|/g, '\\|');
        for (const [cause, { count, smallest }] of [...table].sort((a, b) => b[1].count - a[1].count))
            console.log(`| ${cause} | ${count} | ${cell(smallest.html)} (seed ${smallest.seed}, `
                        + `document ${smallest.index}) | ${cell(smallest?.ours)} | ${cell(smallest?.browser)} |`);
    }
} finally {
    markers.stop();
    await browser.stop();
}
process.exit(differing.length ? 1 : 0);
