'use strict';
// The report's page: reads the records embedded in the page and shows them
// as a header, a fonts table, a bookmark tree and the object tree. Every
// text of the document goes in as text (textContent, text nodes), never as
// markup. Only the rows of open nodes are in the DOM.
(function () {
  var CHUNK = 200;  // rows added at a time below one node
  var STREAM_TEXT = 3;
  var STREAM_HEX = 4;

  function el(tag, cls, text) {
    var e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined && text !== null) e.textContent = text;
    return e;
  }

  // A text of the records: a string, or {x: hex} for bytes that were not
  // text of the code page.
  function str(v) {
    if (v === null || v === undefined) return '';
    if (typeof v === 'string') return v;
    if (typeof v === 'object' && typeof v.x === 'string') return '<' + v.x + '>';
    return String(v);
  }

  function hex2(c) { return (c < 16 ? '0' : '') + c.toString(16); }

  // Appends `text` to `parent` as text, control characters other than
  // line feed and tab written as \xNN in a span of their own.
  var CONTROL = /[\u0000-\u0008\u000b-\u001f\u007f]/g;
  function putText(parent, text) {
    CONTROL.lastIndex = 0;
    var last = 0;
    var m;
    while ((m = CONTROL.exec(text)) !== null) {
      if (m.index > last) parent.appendChild(document.createTextNode(text.slice(last, m.index)));
      parent.appendChild(el('span', 'ctl', '\\x' + hex2(text.charCodeAt(m.index))));
      last = m.index + 1;
    }
    if (last < text.length) parent.appendChild(document.createTextNode(text.slice(last)));
    return parent;
  }

  // A fragment link to a path: '#' and the path, with only what a URL
  // cannot hold escaped.
  function hrefOf(path) {
    var encoded;
    try {
      encoded = encodeURI(path);
    } catch (e) {
      encoded = encodeURIComponent(path.replace(/[\ud800-\udfff]/g, '\ufffd'));
    }
    return '#' + encoded.replace(/%5B/g, '[').replace(/%5D/g, ']').replace(/#/g, '%23');
  }

  // ---- The model: one node per line of the report -----------------------
  // The marks let a bench tell the browser's reading of the page from
  // this script's work.
  function markTime(name) {
    if (window.performance && performance.mark) performance.mark(name);
  }
  markTime('quillon-script');
  // The records; a run that broke off may have left its last record half
  // written before the one that says so ("X"): the ones before it are
  // kept. Records are separated by a comma and a line end, which no
  // string in them holds unescaped.
  function readRecords(text) {
    try {
      return JSON.parse(text);
    } catch (e) {
      var end = text.lastIndexOf(',\n["X"]]');
      var cut = end > 0 ? text.lastIndexOf(',\n[', end - 1) : -1;
      if (cut > 0) {
        try { return JSON.parse(text.slice(0, cut) + ',\n["X"]]'); } catch (e2) { /* unreadable */ }
      }
      return [['X']];
    }
  }
  var records = readRecords(document.getElementById('quillon-report').textContent);
  var root = { kind: 'root', kids: [], open: true, shown: 0 };
  var objects = [];
  var typeNames = new Set();
  var info = {
    start: null, usage: [], keys: null, pages: null, warnCount: null,
    warnings: [], warnNotKept: null, errors: [], cut: null, broken: false
  };
  var sections = {};
  var pageNodes = [];

  function add(parent, node) {
    node.parent = parent;
    if (!parent.kids) parent.kids = [];
    node.ix = parent.kids.length;
    parent.kids.push(node);
    return node;
  }

  (function build() {
    var container = null;
    var pagesSection = null;
    var stack = [];
    var pendingId = null;
    function current() {
      if (!container) container = add(root, { kind: 'section', name: '', label: 'Report', kids: [] });
      return container;
    }
    function startBlock(node) { container = node; stack.length = 0; pendingId = null; }
    for (var i = 0; i < records.length; ++i) {
      var r = records[i];
      if (typeof r[0] === 'number') {
        var depth = r[0];
        var parent = depth > 0 && stack[depth - 1] ? stack[depth - 1] : current();
        var node = add(parent, { kind: 'obj', r: r, path: null, kids: null });
        if (pendingId) { node.id = pendingId; pendingId = null; }
        stack.length = depth;
        stack[depth] = node;
        objects.push(node);
        typeNames.add(r[3]);
        continue;
      }
      switch (r[0]) {
        case 'start': info.start = r; break;
        case 'usage': info.usage.push(str(r[1])); break;
        case 'keys': info.keys = r; break;
        case 'h':
          startBlock(add(root, { kind: 'section', name: r[1], label: r[2], kids: [] }));
          sections[r[1]] = container;
          break;
        case 'P':
          info.pages = r[1];
          pagesSection = add(root, { kind: 'section', name: 'pages', label: 'Page information (' + r[1] + ' pages)', kids: [] });
          sections.pages = pagesSection;
          startBlock(pagesSection);
          break;
        case 'p':
          var page = add(pagesSection || current(), {
            kind: 'page', number: r[1], count: r[2], width: r[3], height: r[4], kids: []
          });
          pageNodes[r[1]] = page;
          startBlock(page);
          break;
        case 'i': pendingId = { id: r[2], text: r[3] }; break;
        case 'I':
          add(current(), { kind: 'note', text: 'pcosid:' + str(r[1]) + '=' + fixed2(r[2]) + ' ' + r[3] + ' ' + (r[4] === null ? '(null)' : str(r[4])) });
          break;
        case 'e':
          add(r[1] > 0 && stack[r[1] - 1] ? stack[r[1] - 1] : current(), { kind: 'note', text: str(r[2]) });
          break;
        case 'c':
          info.cut = r[1];
          add(current(), { kind: 'note', text: '... the walk stops here: ' + r[1] + ' paths examined, the most for this document; no object below is shown' });
          break;
        case 'E':
        case 'T':
          info.errors.push(str(r[1]));
          break;
        case 'X': info.broken = true; break;
        case 'w': info.warnings.push(r); break;
        case 'W': info.warnNotKept = r; break;
        case 'n': info.warnCount = r[1]; break;
      }
    }
  })();
  markTime('quillon-model');

  function isStream(r) { return r.length === 7; }

  // A node's whole path, made from its parent's when first asked for.
  function pathOf(node) {
    if (node.path === null) {
      node.path = node.parent.kind === 'obj' ? pathOf(node.parent) + str(node.r[1]) : str(node.r[1]);
    }
    return node.path;
  }

  // The first node at `path`: down from the blocks' top objects, into the
  // one whose path the wanted path goes on from.
  function find(path) {
    for (var b = 0; b < root.kids.length; ++b) {
      var block = root.kids[b];
      var tops = block.kind === 'section' && block.name === 'pages' ? [] : [block];
      if (tops.length === 0) {
        for (var p = 0; p < block.kids.length; ++p) tops.push(block.kids[p]);
      }
      for (var t = 0; t < tops.length; ++t) {
        var found = findBelow(tops[t], path);
        if (found) return found;
      }
    }
    return undefined;
  }

  // The child of `node` whose path goes on from node's by `suffix`.
  function childOf(node, suffix) {
    var kids = node.kids || [];
    for (var i = 0; i < kids.length; ++i) {
      if (kids[i].kind === 'obj' && kids[i].r[1] === suffix) return kids[i];
    }
    return undefined;
  }

  function findBelow(container, path) {
    var kids = container.kids || [];
    for (var i = 0; i < kids.length; ++i) {
      var kid = kids[i];
      if (kid.kind !== 'obj') continue;
      var kidPath = pathOf(kid);
      if (kidPath === path) return kid;
      if (path.length > kidPath.length && path.lastIndexOf(kidPath, 0) === 0) {
        var next = path.charAt(kidPath.length);
        if (next === '/' || next === '[') {
          var found = findBelow(kid, path);
          if (found) return found;
        }
      }
    }
    return undefined;
  }

  // The last component of a node's path: what the row shows.
  function keyOf(node) {
    var s = str(node.r[1]);
    if (node.parent.kind !== 'obj') return s;
    return s.charAt(0) === '/' ? s.slice(1) : s;
  }

  // The value as the text report shows it.
  function valueOf(node) {
    if (!node) return null;
    var r = node.r;
    if (r[3] === 'number') {
      if (typeof r[4] === 'string') return r[4];
      if (r.length > 5) return r[4].toFixed(0) + ' (0x' + (r[5] >>> 0).toString(16) + ')';
      return r[4].toFixed(2);
    }
    if (isStream(r)) return str(r[6]);
    if (r.length === 5) return str(r[4]);
    return '';
  }

  function typeLabel(r) {
    return '<' + r[2] + ':' + r[3] + (isStream(r) ? '(' + r[4] + ')' : '') + '>';
  }

  function boolOf(node) {
    return node && node.r[3] === 'boolean' ? node.r[4] === 'true' : null;
  }

  // ---- Rows of the object tree ------------------------------------------
  var search = { gen: 0, matches: [], at: -1, query: null, type: null, lower: null };
  var here = null;

  function rowOf(node) {
    var row = el('div', 'row');
    row.setAttribute('role', 'treeitem');
    row.tabIndex = -1;
    row.qNode = node;
    node.el = row;
    node.open = false;
    node.box = null;
    var has = node.kids && node.kids.length > 0;
    row.appendChild(el('span', 'tog', has ? '\u25b8' : ''));
    if (has) row.setAttribute('aria-expanded', 'false');
    if (node.kind === 'obj') {
      row.title = pathOf(node);
      row.appendChild(putText(el('span', 'key'), keyOf(node)));
      var type = el('span', 'ty', typeLabel(node.r));
      type.title = 'type code ' + node.r[2];
      row.appendChild(type);
      if (node.id) row.appendChild(el('span', 'ty', 'id ' + node.id.id));
      var value = valueOf(node);
      var how = isStream(node.r) ? node.r[5] : -1;
      var shownAsContent = (how === STREAM_TEXT || how === STREAM_HEX) && value.length > 0;
      if (value.length > 0) row.appendChild(putText(el(shownAsContent && value.indexOf('\n') >= 0 ? 'pre' : 'span', shownAsContent ? 'val content' : 'val'), value));
      var acts = el('span', 'acts');
      var link = el('a', null, '#');
      link.href = hrefOf(pathOf(node));
      link.title = 'Link to this object';
      acts.appendChild(link);
      var copy = el('button', 'copy', 'copy path');
      copy.type = 'button';
      acts.appendChild(copy);
      row.appendChild(acts);
      if (node.hit === search.gen) row.classList.add('hit');
    } else if (node.kind === 'section') {
      row.classList.add('head');
      row.appendChild(el('span', 'key', node.label));
    } else if (node.kind === 'page') {
      row.classList.add('page');
      row.id = 'page-' + node.number;
      row.appendChild(el('span', 'key', 'Page ' + node.number));
      row.appendChild(el('span', 'ty', node.number + '/' + node.count + ' ' + fixed2(node.width) + ', ' + fixed2(node.height)));
    } else {
      row.appendChild(putText(el('span', 'notice'), node.text));
    }
    if (node === here) row.classList.add('here');
    return row;
  }

  function fixed2(v) { return typeof v === 'number' ? v.toFixed(2) : String(v); }

  function showMore(node, upto) {
    var box = node.box;
    var kids = node.kids;
    if (box.lastChild && box.lastChild.qMore) box.removeChild(box.lastChild);
    var end = Math.min(kids.length, Math.max(upto, node.shown + CHUNK));
    var fragment = document.createDocumentFragment();
    for (var i = node.shown; i < end; ++i) fragment.appendChild(rowOf(kids[i]));
    node.shown = end;
    if (end < kids.length) {
      var more = el('button', 'more', 'show ' + Math.min(CHUNK, kids.length - end) + ' more of ' + (kids.length - end) + ' left');
      more.type = 'button';
      more.qMore = node;
      fragment.appendChild(more);
    }
    box.appendChild(fragment);
  }

  function expand(node) {
    if (node.open || !node.kids || node.kids.length === 0) return;
    node.open = true;
    node.el.firstChild.textContent = '\u25be';
    node.el.setAttribute('aria-expanded', 'true');
    var box = el('div', 'kids');
    box.setAttribute('role', 'group');
    node.box = box;
    node.shown = 0;
    node.el.parentNode.insertBefore(box, node.el.nextSibling);
    showMore(node, CHUNK);
    // A page is its one object: opening the page opens that too.
    if (node.kind === 'page' && node.kids.length === 1) expand(node.kids[0]);
  }

  function collapse(node) {
    if (!node.open) return;
    node.open = false;
    node.el.firstChild.textContent = '\u25b8';
    node.el.setAttribute('aria-expanded', 'false');
    if (node.box) node.box.parentNode.removeChild(node.box);
    node.box = null;
  }

  // Opens the tree down to `node` and scrolls it into view.
  function reveal(node) {
    var chain = [];
    for (var n = node; n && n !== root; n = n.parent) chain.unshift(n);
    for (var i = 0; i < chain.length; ++i) {
      var parent = chain[i].parent;
      if (parent !== root) expand(parent);
      if (chain[i].ix >= parent.shown) showMore(parent, chain[i].ix + 1);
    }
    if (here && here.el) here.el.classList.remove('here');
    here = node;
    node.el.classList.add('here');
    node.el.tabIndex = 0;
    node.el.scrollIntoView({ block: 'center' });
  }

  var tree = document.getElementById('tree');
  tree.classList.add('tree');
  root.box = tree;
  function startTree() {
    showMore(root, CHUNK);
    for (var i = 0; i < root.kids.length; ++i) {
      if (root.kids[i].kind === 'section') expand(root.kids[i]);
    }
  }

  var note = document.getElementById('note');
  var noteTimer = 0;
  function tell(text) {
    note.textContent = text;
    clearTimeout(noteTimer);
    noteTimer = setTimeout(function () { note.textContent = ''; }, 2000);
  }

  function copyText(text) {
    function byCommand() {
      var area = el('textarea');
      area.value = text;
      document.body.appendChild(area);
      area.select();
      try { document.execCommand('copy'); } catch (e) { /* nothing to copy with */ }
      document.body.removeChild(area);
      tell('path copied');
    }
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).then(function () { tell('path copied'); }, byCommand);
    } else {
      byCommand();
    }
  }

  tree.addEventListener('click', function (event) {
    var target = event.target;
    if (target.qMore) { showMore(target.qMore, 0); return; }
    var row = target.closest ? target.closest('.row') : null;
    if (!row || !row.qNode) return;
    var node = row.qNode;
    if (target.classList.contains('copy')) { copyText(pathOf(node)); return; }
    if (target.tagName === 'A') return;
    if (target.classList.contains('val') && window.getSelection().toString()) return;
    if (node.open) collapse(node); else expand(node);
  });

  // The keys of a tree view: up and down go from row to row, right opens
  // (or goes to the first child), left closes (or goes to the parent),
  // Enter and Space open and close.
  tree.addEventListener('keydown', function (event) {
    var row = event.target;
    if (!row.qNode || row.tagName !== 'DIV') return;
    var node = row.qNode;
    var rows;
    var at;
    function focus(target) {
      if (!target) return;
      target.tabIndex = 0;
      target.focus();
    }
    switch (event.key) {
      case 'ArrowDown':
      case 'ArrowUp':
        rows = Array.prototype.slice.call(tree.querySelectorAll('.row'));
        at = rows.indexOf(row) + (event.key === 'ArrowDown' ? 1 : -1);
        focus(rows[at]);
        break;
      case 'ArrowRight':
        if (!node.open) expand(node);
        else if (node.kids && node.kids[0].el) focus(node.kids[0].el);
        break;
      case 'ArrowLeft':
        if (node.open) collapse(node);
        else if (node.parent && node.parent.el) focus(node.parent.el);
        break;
      case 'Enter':
      case ' ':
        if (node.open) collapse(node); else expand(node);
        break;
      default:
        return;
    }
    event.preventDefault();
  });

  // ---- Links to a path ---------------------------------------------------
  function revealHash() {
    var hash = location.hash.slice(1);
    if (!hash) return;
    var path;
    try { path = decodeURIComponent(hash); } catch (e) { path = hash; }
    var node = find(path);
    if (!node) {
      var page = /^page-(\d+)$/.exec(path);
      node = page ? pageNodes[+page[1]] : undefined;
    }
    if (!node && sections[path]) node = sections[path];
    if (node) {
      reveal(node);
      if (node.kind === 'page') expand(node);
    } else {
      tell('no object at ' + path);
    }
  }
  window.addEventListener('hashchange', revealHash);

  // ---- Search and the filter by type -------------------------------------
  var input = document.getElementById('search');
  var typeSelect = document.getElementById('type');
  var countOut = document.getElementById('count');
  Array.from(typeNames).sort().forEach(function (name) {
    typeSelect.appendChild(el('option', null, name)).value = name;
  });

  function runSearch() {
    var query = input.value.toLowerCase();
    var type = typeSelect.value;
    if (query === search.query && type === search.type) return false;
    search.query = query;
    search.type = type;
    search.gen += 1;
    search.matches = [];
    search.at = -1;
    var old = tree.querySelectorAll('.row.hit');
    for (var o = 0; o < old.length; ++o) old[o].classList.remove('hit');
    if (!query && !type) {
      countOut.textContent = '';
      countOut.removeAttribute('data-matches');
      return true;
    }
    if (query && !search.lower) {
      // The path and the value of every object, made once; the separator
      // keeps a query from matching across the two.
      search.lower = objects.map(function (n) { return (pathOf(n) + '\u0001' + valueOf(n)).toLowerCase(); });
    }
    for (var i = 0; i < objects.length; ++i) {
      if (type && objects[i].r[3] !== type) continue;
      if (query && search.lower[i].indexOf(query) < 0) continue;
      objects[i].hit = search.gen;
      search.matches.push(objects[i]);
    }
    var rows = tree.querySelectorAll('.row');
    for (var k = 0; k < rows.length; ++k) {
      if (rows[k].qNode && rows[k].qNode.hit === search.gen) rows[k].classList.add('hit');
    }
    countOut.setAttribute('data-matches', String(search.matches.length));
    countOut.textContent = search.matches.length === 1 ? '1 match' : search.matches.length + ' matches';
    if (search.matches.length > 0) step(1);
    return true;
  }

  function step(by) {
    var count = search.matches.length;
    if (count === 0) return;
    search.at = ((search.at + by) % count + count) % count;
    reveal(search.matches[search.at]);
    countOut.textContent = (search.at + 1) + ' of ' + count + (count === 1 ? ' match' : ' matches');
  }

  var searchTimer = 0;
  input.addEventListener('input', function () {
    clearTimeout(searchTimer);
    searchTimer = setTimeout(runSearch, 300);
  });
  input.addEventListener('keydown', function (event) {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    clearTimeout(searchTimer);
    if (!runSearch()) step(event.shiftKey ? -1 : 1);
  });
  typeSelect.addEventListener('change', runSearch);
  // "/" anywhere else goes to the search box, as on many sites.
  document.addEventListener('keydown', function (event) {
    var tag = event.target.tagName;
    if (event.key !== '/' || tag === 'INPUT' || tag === 'SELECT' || tag === 'TEXTAREA') return;
    event.preventDefault();
    input.focus();
    input.select();
  });
  document.getElementById('next').addEventListener('click', function () { if (!runSearch()) step(1); });
  document.getElementById('prev').addEventListener('click', function () { if (!runSearch()) step(-1); });

  // ---- The header ----------------------------------------------------------
  function factTable(caption, id) {
    var table = el('table');
    if (id) table.id = id;
    table.appendChild(el('caption', null, caption));
    return table;
  }

  function fact(table, label, value, path) {
    var tr = el('tr');
    tr.appendChild(el('th', null, label));
    var td = putText(el('td'), value === null || value === undefined ? '\u2014' : String(value));
    if (path) td.setAttribute('data-path', path);
    tr.appendChild(td);
    table.appendChild(tr);
    return td;
  }

  function mark(table, label, yes, path) {
    var td = fact(table, label, yes === null ? null : (yes ? 'yes' : 'no'), path);
    if (yes !== null) td.className = 'mark ' + (yes ? 'yes' : 'no');
    return td;
  }

  function valueAt(path) {
    var node = find(path);
    return node ? valueOf(node) : null;
  }

  function boolAt(path) { return boolOf(find(path)); }

  function renderHeader() {
    var facts = document.getElementById('facts');
    var name = valueAt('filename');
    if (name !== null) {
      var title = document.getElementById('title');
      title.textContent = '';
      putText(title, name);
      var base = name.split(/[\\/]/).pop();
      document.title = base + ' \u2014 PDF report';
    }
    var doc = factTable('Document', 'document-facts');
    fact(doc, 'File', name, 'filename');
    var size = find('filesize');
    fact(doc, 'Size', size && typeof size.r[4] === 'number' ? size.r[4].toLocaleString('en-US') + ' bytes' : null, 'filesize');
    fact(doc, 'PDF version', valueAt('pdfversionstring'), 'pdfversionstring');
    fact(doc, 'Pages', info.pages, 'pages');
    mark(doc, 'Linearized', boolAt('linearized'), 'linearized');
    mark(doc, 'Tagged', boolAt('tagged'), 'tagged');
    fact(doc, 'PDF/A', valueAt('pdfa'), 'pdfa');
    fact(doc, 'PDF/X', valueAt('pdfx'), 'pdfx');
    fact(doc, 'PDF/UA', valueAt('pdfua'), 'pdfua');
    fact(doc, 'PDF/E', valueAt('pdfe'), 'pdfe');
    fact(doc, 'PDF/VT', valueAt('pdfvt'), 'pdfvt');
    var warnings = fact(doc, 'Warnings', info.warnCount, 'warnings');
    if (info.warnings.length > 0) {
      var list = el('ol');
      info.warnings.forEach(function (w) {
        var where = [];
        if (w[2]) where.push(w[2]);
        if (w[3] >= 0) where.push('offset ' + w[3]);
        list.appendChild(putText(el('li'), (where.length ? '(' + where.join(', ') + ') ' : '') + w[4]));
      });
      if (info.warnNotKept) list.appendChild(el('li', 'notice', info.warnNotKept[1] + ' warnings in all, the first ' + info.warnNotKept[2] + ' shown'));
      warnings.appendChild(list);
    }
    facts.appendChild(doc);

    if (find('encrypt') || find('/Encrypt')) {
      var enc = factTable('Encryption', 'encryption-facts');
      fact(enc, 'Method', valueAt('encrypt/description'), 'encrypt/description');
      fact(enc, 'Algorithm', valueAt('encrypt/algorithm'), 'encrypt/algorithm');
      fact(enc, 'Key length', valueAt('encrypt/keylen'), 'encrypt/keylen');
      mark(enc, 'User access', boolAt('encrypt/user'), 'encrypt/user');
      mark(enc, 'Owner (master) access', boolAt('encrypt/master'), 'encrypt/master');
      [['print', 'noprint'], ['print in high resolution', 'nohiresprint'],
       ['modify', 'nomodify'], ['copy', 'nocopy'], ['annotate', 'noannots'],
       ['fill in forms', 'noforms'], ['extract for accessibility', 'noaccessible'],
       ['assemble', 'noassemble']].forEach(function (p) {
        var denied = boolAt('encrypt/' + p[1]);
        mark(enc, 'May ' + p[0], denied === null ? null : !denied, 'encrypt/' + p[1]);
      });
      mark(enc, 'Metadata in plain text', boolAt('encrypt/plainmetadata'), 'encrypt/plainmetadata');
      facts.appendChild(enc);
    }

    var infoNode = find('/Info');
    if (infoNode && infoNode.kids) {
      var entries = factTable('Document information', 'info-facts');
      infoNode.kids.forEach(function (k) {
        if (k.kind === 'obj') fact(entries, keyOf(k), valueOf(k), pathOf(k));
      });
      facts.appendChild(entries);
    }

    var errors = info.errors.slice();
    if (info.broken) errors.push('The run broke off with an internal error: the report ends here.');
    if (errors.length > 0) {
      var errorList = document.getElementById('error-list');
      errors.forEach(function (e) { errorList.appendChild(putText(el('li', 'error'), e)); });
      document.getElementById('errors').hidden = false;
    }

    var made = [];
    if (info.start) {
      made.push('Report by Quillon ' + str(info.start[1]) +
        (info.start[2] ? ', PDF library ' + str(info.start[2]) : ''));
    }
    if (info.keys) made.push(info.keys[1] + ' object keys from ' + str(info.keys[2]));
    putText(document.getElementById('made'), made.join('; '));
    if (info.usage.length > 0) {
      var usage = document.getElementById('usage');
      usage.textContent = info.usage.join('\n');
      usage.hidden = false;
    }
  }

  // ---- Fonts ---------------------------------------------------------------
  function renderFonts() {
    var section = sections.fonts;
    var fonts = section ? section.kids.filter(function (n) {
      return n.kind === 'obj' && /^fonts\[\d+\]$/.test(pathOf(n));
    }) : [];
    if (fonts.length === 0) return;
    var columns = [
      ['#', function (f, i) { return i; }],
      ['name', function (f) { var v = valueOf(childOf(f, '/name')); return v === null || v === '' ? null : v; }],
      ['type', function (f) { return valueOf(childOf(f, '/type')); }],
      ['embedded', function (f) { return boolOf(childOf(f, '/embedded')); }],
      ['subset', function (f) { return boolOf(childOf(f, '/subset')); }],
      ['vertical', function (f) { return boolOf(childOf(f, '/vertical')); }]
    ];
    var rows = fonts.map(function (f, i) {
      return { node: f, values: columns.map(function (c) { return c[1](f, i); }) };
    });
    var table = document.getElementById('font-table');
    var headRow = table.tHead.rows[0];
    var body = table.tBodies[0];
    function fill() {
      while (body.firstChild) body.removeChild(body.firstChild);
      rows.forEach(function (row) {
        var tr = el('tr');
        row.values.forEach(function (v, c) {
          var td = el('td');
          if (c === 0) {
            var a = el('a', null, String(v));
            a.href = hrefOf(pathOf(row.node));
            td.appendChild(a);
          } else if (v === null) {
            td.textContent = c === 1 ? '[none]' : '\u2014';
            td.className = 'none';
          } else if (typeof v === 'boolean') {
            td.textContent = v ? 'yes' : 'no';
            td.className = v ? 'yes' : 'no';
          } else {
            putText(td, String(v));
          }
          tr.appendChild(td);
        });
        body.appendChild(tr);
      });
    }
    function key(v) { return v === null ? '' : (typeof v === 'boolean' ? (v ? 1 : 0) : v); }
    columns.forEach(function (c, index) {
      var th = el('th', null, c[0]);
      th.setAttribute('aria-sort', index === 0 ? 'ascending' : 'none');
      th.addEventListener('click', function () {
        var down = th.getAttribute('aria-sort') === 'ascending';
        Array.prototype.forEach.call(headRow.cells, function (cell) { cell.setAttribute('aria-sort', 'none'); });
        th.setAttribute('aria-sort', down ? 'descending' : 'ascending');
        rows.sort(function (a, b) {
          var x = key(a.values[index]);
          var y = key(b.values[index]);
          var order = typeof x === 'string' || typeof y === 'string'
            ? String(x).localeCompare(String(y)) : x - y;
          if (order === 0) order = a.values[0] - b.values[0];
          return down ? -order : order;
        });
        fill();
      });
      headRow.appendChild(th);
    });
    fill();
    document.getElementById('fonts').hidden = false;
  }

  // ---- Bookmarks -----------------------------------------------------------
  function renderBookmarks() {
    var section = sections.bookmarks;
    var marks = section ? section.kids.filter(function (n) {
      return n.kind === 'obj' && /^bookmarks\[\d+\]$/.test(pathOf(n));
    }) : [];
    if (marks.length === 0) return;
    // Nested by level: each under the last one of the level above it.
    var top = { kids: [] };
    var open = [top];
    marks.forEach(function (m) {
      var levelNode = childOf(m, '/level');
      var level = levelNode && typeof levelNode.r[4] === 'number' ? Math.max(0, levelNode.r[4]) : 0;
      var entry = { node: m, level: level, kids: [] };
      var parentLevel = Math.min(level, open.length - 1);
      open[parentLevel].kids.push(entry);
      open.length = parentLevel + 1;
      open.push(entry);
    });
    function rowOfMark(entry) {
      var div = el('div', 'bm');
      var line = el('div', 'row');
      var has = entry.kids.length > 0;
      var tog = line.appendChild(el('span', 'tog', has ? '\u25b8' : ''));
      var titleNode = childOf(entry.node, '/Title');
      var title = el('a', 'key');
      title.href = hrefOf(pathOf(entry.node));
      putText(title, titleNode ? valueOf(titleNode) : pathOf(entry.node));
      line.appendChild(title);
      line.appendChild(el('span', 'level', 'level ' + entry.level));
      var dest = childOf(entry.node, '/destpage');
      var page = dest && typeof dest.r[4] === 'number' ? dest.r[4] : 0;
      if (page > 0) {
        var jump = el('a', 'page-link', 'page ' + page);
        jump.href = '#page-' + page;
        line.appendChild(jump);
      }
      div.appendChild(line);
      if (has) {
        var box = null;
        tog.addEventListener('click', function () {
          if (box) {
            div.removeChild(box);
            box = null;
            tog.textContent = '\u25b8';
            return;
          }
          box = el('div');
          entry.kids.forEach(function (k) { box.appendChild(rowOfMark(k)); });
          div.appendChild(box);
          tog.textContent = '\u25be';
        });
      }
      return div;
    }
    var container = document.getElementById('bookmark-tree');
    var fragment = document.createDocumentFragment();
    top.kids.forEach(function (k) { fragment.appendChild(rowOfMark(k)); });
    container.appendChild(fragment);
    document.getElementById('bookmarks').hidden = false;
  }

  renderHeader();
  markTime('quillon-header');
  renderFonts();
  renderBookmarks();
  startTree();
  revealHash();
  document.documentElement.setAttribute('data-ready', 'true');
})();
