'use strict';
// The index of a batch run: reads the documents' rows embedded in the page
// and shows them as a table that sorts by a click on a column. Every text
// of a row (file names, what the reports said) goes in as text
// (textContent), never as markup; only a page name made of URL-safe
// characters becomes a link. Rows are added a chunk at a time, so that
// the index of a large archive opens quickly.
(function () {
  var CHUNK = 500;
  var KEYS = ['number', 'file', 'href', 'exit', 'pages', 'pdf_version',
              'encrypted', 'fonts_not_embedded', 'warnings', 'seconds', 'note'];
  // A relative link to a page beside this one, as the batch writes it:
  // percent-encoded bytes, nothing that could name a scheme or a folder.
  var PAGE_LINK = /^[0-9]+-[A-Za-z0-9._~%-]*\.html$/;

  function el(tag, cls, text) {
    var e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined && text !== null) e.textContent = text;
    return e;
  }

  var data;
  try {
    data = JSON.parse(document.getElementById('batch-index').textContent);
  } catch (e) {
    data = {folder: '', rows: []};
    document.getElementById('totals').textContent = 'The index\'s data cannot be read: ' + e.message;
  }
  var rows = data.rows.map(function (values) {
    var row = {};
    KEYS.forEach(function (key, i) { row[key] = values[i] === undefined ? null : values[i]; });
    return row;
  });

  var title = (data.folder ? data.folder + ': ' : '') + rows.length +
      (rows.length === 1 ? ' document' : ' documents');
  document.title = title;
  document.getElementById('title').textContent = title;

  function number(text) {
    if (text === null || text === '') return NaN;
    return Number(text);
  }

  (function totals() {
    var pages = 0, failed = 0, linked = 0;
    rows.forEach(function (row) {
      if (!isNaN(number(row.pages))) pages += number(row.pages);
      if (row.exit !== '0') failed += 1;
      if (row.href) linked += 1;
    });
    if (!rows.length) return;
    document.getElementById('totals').textContent =
        pages + ' pages; ' + failed + ' with an exit code other than 0; ' +
        linked + ' with a page';
  })();

  // One collator for every comparison: far quicker than localeCompare
  // over many rows, and the same order.
  var collator = new Intl.Collator();

  // Orders by one column; empty cells go last whichever way, and rows
  // that tie keep the order of the run.
  function comparer(key, kind, direction) {
    return function (a, b) {
      var x = a[key], y = b[key];
      var xEmpty = x === null || x === '', yEmpty = y === null || y === '';
      if (xEmpty !== yEmpty) return xEmpty ? 1 : -1;
      var order = 0;
      if (!xEmpty) {
        if (kind === 'number') {
          order = number(x) - number(y);
        } else if (kind === 'exit') {
          // Exit codes by their number, then the words (timeout, ...).
          var nx = /^[0-9]+$/.test(x), ny = /^[0-9]+$/.test(y);
          order = nx && ny ? Number(x) - Number(y)
                : nx !== ny ? (nx ? -1 : 1) : collator.compare(String(x), String(y));
        } else {
          order = collator.compare(String(x), String(y));
        }
      }
      return order * direction || a.number - b.number;
    };
  }

  var body = document.querySelector('#documents tbody');
  var more = document.getElementById('more');
  var shown = [];
  var added = 0;

  function cell(tr, cls, text) {
    var td = el('td', cls, text);
    tr.appendChild(td);
    return td;
  }

  function rowElement(row) {
    var tr = el('tr');
    if (row.exit !== '0') tr.className = 'failed';
    cell(tr, 'number', String(row.number));
    var file = cell(tr, 'file');
    if (typeof row.href === 'string' && PAGE_LINK.test(row.href)) {
      var a = el('a', null, row.file);
      a.setAttribute('href', row.href);
      file.appendChild(a);
    } else {
      file.textContent = row.file;
    }
    cell(tr, 'exit', row.exit);
    cell(tr, 'number', row.pages);
    cell(tr, null, row.pdf_version);
    cell(tr, null, row.encrypted);
    cell(tr, 'number', row.fonts_not_embedded);
    cell(tr, 'number', row.warnings);
    cell(tr, 'number', row.seconds);
    cell(tr, 'note', row.note);
    return tr;
  }

  function addChunk() {
    var end = Math.min(added + CHUNK, shown.length);
    var fragment = document.createDocumentFragment();
    for (; added < end; added += 1) fragment.appendChild(rowElement(shown[added]));
    body.appendChild(fragment);
    var left = shown.length - added;
    more.hidden = left === 0;
    more.textContent = 'Show ' + Math.min(CHUNK, left) + ' more (' + left + ' not shown)';
  }

  var sortKey = 'number', sortKind = 'number', sortDirection = 1;
  var filter = document.getElementById('filter');
  var failedOnly = document.getElementById('failed');

  function render() {
    var words = filter.value.toLowerCase();
    shown = rows.filter(function (row) {
      return (!failedOnly.checked || row.exit !== '0') &&
          (!words || String(row.file).toLowerCase().indexOf(words) >= 0);
    });
    shown.sort(comparer(sortKey, sortKind, sortDirection));
    body.textContent = '';
    added = 0;
    addChunk();
    var count = document.getElementById('count');
    count.textContent = shown.length === rows.length ? ''
        : shown.length + ' of ' + rows.length + ' shown';
    count.setAttribute('data-shown', String(shown.length));
  }

  document.querySelectorAll('#documents th').forEach(function (th) {
    th.querySelector('button').addEventListener('click', function () {
      var key = th.getAttribute('data-key');
      sortDirection = key === sortKey ? -sortDirection : 1;
      sortKey = key;
      sortKind = th.getAttribute('data-kind');
      document.querySelectorAll('#documents th').forEach(function (other) {
        other.removeAttribute('aria-sort');
      });
      th.setAttribute('aria-sort', sortDirection > 0 ? 'ascending' : 'descending');
      render();
    });
  });
  filter.addEventListener('input', render);
  failedOnly.addEventListener('change', render);
  more.addEventListener('click', addChunk);
  if (window.IntersectionObserver) {
    new IntersectionObserver(function (entries) {
      if (entries[0].isIntersecting && !more.hidden) addChunk();
    }).observe(more);
  }
  document.addEventListener('keydown', function (e) {
    if (e.key === '/' && document.activeElement !== filter) {
      e.preventDefault();
      filter.focus();
    }
  });

  render();
  document.documentElement.setAttribute('data-ready', 'true');
})();
