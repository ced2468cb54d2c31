// Run in the page before innerText is taken (chromium.mjs): a table of
// notes, read as the README says it is read, a row a note line. Written from
// that description, not from Palvrin's code, and run on the browser's own
// tree of the document and its cells' text. A script, not a module: it is
// evaluated in the page as it stands.
const whiteSpace = /[\t\n\v\f\r \u001c-\u001f\u0085\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]/;
const lineBreak = /[\t\n\v\f\r\u001c-\u001e\u0085\u2028\u2029]/;
const isWhite = (c) => whiteSpace.test(c);
const trim = (s) => {
    let a = 0, b = s.length;
    while (a < b && isWhite(s[a])) ++a;
    while (b > a && isWhite(s[b - 1])) --b;
    return s.slice(a, b);
};
const isDigit = (c) => c >= '0' && c <= '9';
const isInvisible = (c) => c < ' ' || c === '\u007f' || /[\p{Cc}\p{Cf}]/u.test(c);

// Groups of digits from `at`, each after one of ":;." : a timecode's shape
// is four groups, or three with one separator that is no ".", of two digits
// at most (three in the last).
function groupsAt(s, at) {
    const sizes = [];
    let i = at, colon = false;
    for (;;) {
        const from = i;
        while (i < s.length && isDigit(s[i])) ++i;
        sizes.push(i - from);
        if (i + 1 < s.length && ':;.'.includes(s[i]) && isDigit(s[i + 1])) {
            colon = colon || s[i] !== '.';
            ++i;
        } else break;
    }
    const shaped = (sizes.length === 4 || (sizes.length === 3 && colon))
        && sizes.every((n, k) => n <= (k === sizes.length - 1 ? 3 : 2));
    return { end: i, shaped };
}

function firstTimecode(s) {
    for (let i = 0; i < s.length;) {
        if (!isDigit(s[i])) { ++i; continue; }
        const { end, shaped } = groupsAt(s, i);
        if (shaped) return { begin: i, end };
        i = end;
    }
    return null;
}

// What stands before may be a prefix: symbols, numbers and one word at most,
// or up to three words that lead to a time: "also", "and", "then", "check",
// "plus" or "again", then "at", "around", "from" or "@".
function isPrefix(before) {
    const words = (before.match(/[\p{L}\p{N}]+/gu) || []).filter((w) => /[^0-9]/.test(w));
    if (words.length <= 1) return true;
    if (words.length > 3) return false;
    const leading = (w) => ['also', 'and', 'then', 'check', 'plus', 'again'].includes(w.toLowerCase());
    const last = words[words.length - 1];
    if (trim(before).endsWith('@')) return words.every(leading);
    return trim(before).endsWith(last) && words.slice(0, -1).every(leading)
        && ['at', 'around', 'from'].includes(last.toLowerCase());
}

function isRangeEnd(after) {
    const m = /^\s*(?:-|\u2013|\s(?:to|until)\s)\s*(\d.*)$/isu.exec(after);
    if (!m) return false;
    const start = after.length - m[1].length;
    const { end, shaped } = groupsAt(after, start);
    return shaped && end === after.length;
}

function isTimecodeCell(text) {
    const cell = trim(text);
    const found = firstTimecode(cell);
    if (!found || !isPrefix(cell.slice(0, found.begin))) return false;
    const after = cell.slice(found.end);
    return [...after].every(isInvisible) || isRangeEnd(after);
}

function oneLine(text) {
    let out = '';
    let breaking = false;
    for (const c of trim(text)) {
        if (lineBreak.test(c)) { breaking = true; continue; }
        if (breaking) {
            if (isWhite(c)) continue;
            out = out.replace(/[\t\n\v\f\r \u001c-\u001f\u0085\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]+$/, '') + ' ';
            breaking = false;
        }
        out += c;
    }
    return out;
}

// A name without what can't be seen (a CSV file's byte-order mark), its
// closing colon or the white space around it.
const label = (name) => trim(trim([...name].filter((c) => isWhite(c) || !isInvisible(c)).join(''))
    .replace(/:$/, ''));
const columnOf = (name) => {
    const key = label(name).toLowerCase();
    if (['tc', 'timecode', 'time', 'in'].includes(key)) return 'timecode';
    if (['note', 'notes', 'comment', 'comments', 'description'].includes(key)) return 'note';
    if (['priority', 'status', 'author', 'commenter', 'reviewer'].includes(key)) return 'label';
    if (['#', 'no', 'no.', 'number', 'row', 'id', 'index', 'out', 'tc out', 'out point',
        'timecode out', 'frame', 'frames', 'date', 'timestamp'].includes(key)
        || /^(created|updated|modified)/.test(key) || key.endsWith(' id'))
        return 'bookkeeping';
    return 'other';
};

// The header's column of each cell position, by colspan; null for no header.
function headerOf(cells) {
    const columns = [];
    for (const { text, span } of cells)
        for (let k = 0; k < span; ++k) columns.push({ is: columnOf(text), name: label(text) });
    return columns.some((c) => c.is === 'timecode') ? columns : null;
}

function noteLine(cells, header, delimiter) {
    let timecode = -1;
    const parts = [], labels = [];
    if (header) {
        const namesNote = header.some((c) => c.is === 'note');
        let column = 0;
        cells.forEach(({ text, span }, i) => {
            const over = header[column] || { is: 'other' };
            column += span;
            if (!trim(text)) return;
            if (over.is === 'timecode' && timecode < 0 && isTimecodeCell(text)) timecode = i;
            else if (over.is === 'note' || (over.is === 'other' && (!namesNote || !over.name)))
                parts.push(oneLine(text));
            else if (over.is === 'label' || over.is === 'other') labels.push(`${over.name}: ${oneLine(text)}`);
        });
        parts.push(...labels);
    } else {
        timecode = cells.findIndex(({ text }) => isTimecodeCell(text));
        if (timecode >= 0) {
            cells.slice(timecode + 1).forEach(({ text }) => trim(text) && parts.push(oneLine(text)));
            if (!parts.length)
                cells.slice(0, timecode).forEach(({ text }) => trim(text) && parts.push(oneLine(text)));
        }
    }
    if (timecode < 0 || !parts.length) return null;
    // The timecode or the range alone; a range that holds the delimiter as
    // "A to B", or else its end first in the note; a timecode that holds it,
    // no line.
    const cell = trim(cells[timecode].text);
    const found = firstTimecode(cell);
    const start = cell.slice(found.begin, found.end);
    let written = start;
    if (found.end < cell.length && isRangeEnd(cell.slice(found.end))) {
        const end = cell.slice(cell.length - [...cell.slice(found.end)].reverse()
            .findIndex((c) => !(isDigit(c) || ':;.'.includes(c))));
        written = cell.slice(found.begin);
        if (written.includes(delimiter)) written = `${start} to ${end}`;
        if (written.includes(delimiter)) {
            written = start;
            parts[0] = `(to ${end}) ${parts[0]}`;
        }
    }
    if (written.includes(delimiter)) return null;
    const before = isWhite(delimiter[0]) ? '' : ' ';
    const after = isWhite(delimiter[delimiter.length - 1]) ? '' : ' ';
    return written + before + delimiter + after + parts.join('; ');
}

function rendered(element) {
    for (let e = element; e; e = e.parentElement)
        if (getComputedStyle(e).display === 'none') return false;
    return true;
}

// Each table of notes, inner tables first: its header row goes, and each
// row that gives a note line is that line alone.
function readTablesOfNotes(document, delimiter) {
    for (const table of [...document.querySelectorAll('table')].reverse()) {
        let header = null, headerRow = null, filled = 0;
        const lines = [];
        for (const row of table.rows) {
            const cells = [...row.cells].map((cell) => ({
                text: rendered(cell) ? cell.innerText : '', span: cell.colSpan }));
            if (cells.every(({ text }) => !trim(text))) continue;
            const nested = row.querySelector('table') !== null;
            if (!header && !headerRow && !lines.length && !nested && (header = headerOf(cells))) {
                headerRow = row;
                continue;
            }
            ++filled;
            if (nested) continue;
            const line = noteLine(cells, header, delimiter);
            if (line !== null) lines.push([row, line]);
        }
        if (!lines.length || lines.length * 2 <= filled) continue;
        headerRow?.remove();
        for (const [row, line] of lines) {
            const cell = document.createElement('td');
            cell.textContent = line;
            cell.style.whiteSpace = 'pre'; // the spaces the cells kept, kept
            row.replaceChildren(cell);
        }
    }
}
