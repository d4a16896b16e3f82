// The search box of the documentation: finds an element by name as the reader
// types (the start or any part of its name or qualified name, letter case
// aside) and opens its page. The index, _search.js beside the pages, is
// loaded by a script element the first time the box is used, so that pages
// opened from the file system search as well as pages from a server. Pages
// without the box, or a site without the index, work as before.
// The box goes into the page's top bar, its header (a page of other
// templates may hold its own, in an element of class "search"); a page
// without either has none.
(function () {
  "use strict";
  var box = document.querySelector(".search input");
  if (!box) {
    var top = document.querySelector("header");
    if (!top) return;
    var holder = document.createElement("div");
    holder.className = "search";
    holder.setAttribute("role", "search");
    box = document.createElement("input");
    box.type = "search";
    box.placeholder = "Search";
    box.setAttribute("aria-label", "Search");
    holder.appendChild(box);
    top.appendChild(holder);
  }
  var MAX = 50;
  var data = null, loading = false, pendingOpen = false, list = null, shown = [], active = -1;
  var names, pages, kinds, modules, quals, lowNames, lowQuals, lowFull, plain;

  // The index as _search.js gives it: lines of names and of pages, three
  // numbers (base 36) per entry: kind, module ("": none), and the entry
  // whose qualified name the name follows (+ 1; 0: none).
  function prepare(index) {
    // (No entry: no numbers.)
    var empty = index.a === "", a = index.a.split(","), n;
    names = empty ? [] : index.n.split("\n");
    pages = empty ? [] : index.p.split("\n");
    n = names.length;
    kinds = new Array(n); modules = new Array(n); quals = new Array(n);
    lowNames = new Array(n); lowQuals = new Array(n); lowFull = new Array(n);
    for (var i = 0; i < n; i++) {
      kinds[i] = parseInt(a[i * 3], 36);
      modules[i] = a[i * 3 + 1] === "" ? -1 : parseInt(a[i * 3 + 1], 36);
      var owner = parseInt(a[i * 3 + 2], 36);
      // An owner comes before or after its members: a member named after one
      // later in the list is completed once that one is.
      quals[i] = owner > 0 ? owner - 1 : (index.q[i] !== undefined ? index.q[i] : names[i]);
    }
    for (i = 0; i < n; i++) qualified(i);
    plain = [];
    for (i = 0; i < n; i++) {
      var m = modules[i];
      lowNames[i] = names[i].toLowerCase();
      lowQuals[i] = quals[i].toLowerCase();
      // The module's name before the qualified name: "Unit.TFoo.Bar" finds it too.
      lowFull[i] = ((m >= 0 ? index.m[m] + "." : "") + quals[i]).toLowerCase();
      // A reader names a generic without its parameters ("TMock.Setup" for
      // TMock<T>.Setup): kept only for the entries that have any.
      if (lowFull[i].indexOf("<") >= 0)
        plain[i] = { name: unparameterized(lowNames[i]), qual: unparameterized(lowQuals[i]),
                     full: unparameterized(lowFull[i]) };
    }
    data = index;
  }
  // A name without the parameter lists of its generics: "tlist<t>.add" as
  // "tlist.add". A list follows a name ("<>" of an operator is none); a "<"
  // that closes nothing keeps the text as it is.
  function unparameterized(text) {
    var out = "", depth = 0, from = 0;
    for (var i = 0; i < text.length; i++) {
      var c = text.charAt(i);
      if (c === "<") {
        if (depth === 0) {
          if (i === 0 || !/[\w$\u0080-\uffff]/.test(text.charAt(i - 1))) continue;
          out += text.slice(from, i);
        }
        depth++;
      } else if (c === ">" && depth > 0) {
        if (--depth === 0) from = i + 1;
      }
    }
    return depth > 0 ? text : out + text.slice(from);
  }
  // Resolves quals[i] when it still names an owner's place (a number).
  function qualified(i) {
    var q = quals[i];
    if (typeof q !== "number") return q;
    quals[i] = "";  // no loop, even in a broken index
    return (quals[i] = qualified(q) + "." + names[i]);
  }
  // The entries matching the text, best first: the name itself, names that
  // start with it, qualified names (with or without the module) that start
  // with it, names that hold it, then the rest that hold it; in name order
  // within each, but for the qualified ones, the shortest first.
  function find(text) {
    var q = text.trim().toLowerCase(), found = [[], [], [], [], []], total = 0;
    if (!q || !data) return { total: 0, items: [] };
    for (var i = 0, n = names.length; i < n; i++) {
      var full = lowFull[i], at = full.indexOf(q), name = lowNames[i], qual = lowQuals[i], rank;
      // As written, else as its name reads without the generics' parameters.
      if (at < 0 && plain[i]) {
        name = plain[i].name; qual = plain[i].qual; full = plain[i].full;
        at = full.indexOf(q);
      }
      if (at < 0) continue;
      if (name === q) rank = 0;
      else if (name.lastIndexOf(q, 0) === 0) rank = 1;
      else if (at === 0 || qual.lastIndexOf(q, 0) === 0) rank = 2;
      else if (name.indexOf(q) >= 0) rank = 3;
      else rank = 4;
      total++;
      // Only the first of those in name order are kept, but where the
      // shortest come first.
      if (found[rank].length < MAX || rank === 2 || rank === 4) found[rank].push(i);
    }
    var byLength = function (a, b) { return lowFull[a].length - lowFull[b].length || a - b; };
    var items = [];
    for (var r = 0; r < 5 && items.length < MAX; r++) {
      if (r === 2 || r === 4) found[r].sort(byLength);
      items = items.concat(found[r].slice(0, MAX - items.length));
    }
    return { total: total, items: items };
  }
  // A page, or a row of one ("<page>#<row id>"): an element without a page
  // of its own stands in a row of its owner's.
  function pageOf(i) {
    var p = pages[i], at = p.indexOf("#"), ext = data.x ? "." + data.x : "";
    return at < 0 ? p + ext : p.slice(0, at) + ext + p.slice(at);
  }

  function close() {
    if (list) list.hidden = true;
    box.setAttribute("aria-expanded", "false");
    active = -1;
  }
  function mark(k) {
    var items = list.querySelectorAll("li[role=option]");
    if (active >= 0 && items[active]) items[active].removeAttribute("aria-selected");
    active = k;
    if (active >= 0 && items[active]) {
      items[active].setAttribute("aria-selected", "true");
      items[active].scrollIntoView({ block: "nearest" });
    }
  }
  function add(parent, tag, cls, text) {
    var el = document.createElement(tag);
    if (cls) el.className = cls;
    if (text) el.textContent = text;
    parent.appendChild(el);
    return el;
  }
  function show() {
    if (!data) return;
    var r = find(box.value);
    if (!list) {
      list = add(box.parentNode, "ul", "results", "");
      list.id = "search-results";
      list.setAttribute("role", "listbox");
      box.setAttribute("aria-controls", list.id);
    }
    list.textContent = "";
    shown = r.items;
    active = -1;
    if (!box.value.trim()) { close(); return; }
    shown.forEach(function (i) {
      var li = add(list, "li", "", ""), a = add(li, "a", "", "");
      li.setAttribute("role", "option");
      a.href = pageOf(i);
      add(a, "b", "", names[i]);
      // Overloads differ by their parameters.
      var sig = data.s && data.s[i] !== undefined ? data.s[i] : "";
      if (quals[i] !== names[i] || sig) add(a, "span", "q", quals[i] + sig);
      add(a, "i", "", data.k[kinds[i]]);
      if (modules[i] >= 0) add(a, "span", "m", data.m[modules[i]]);
    });
    add(list, "li", "count", r.total === 0 ? "Nothing found" :
        r.total > shown.length ? shown.length + " of " + r.total + " shown" : r.total + " found");
    list.hidden = false;
    box.setAttribute("aria-expanded", "true");
  }
  // Opens the page of the result chosen, else of the first.
  function open() {
    pendingOpen = false;
    if (!list || list.hidden) show();
    if (shown.length) location.href = pageOf(shown[active >= 0 ? active : 0]);
  }
  function load() {
    if (data || loading) return;
    if (window.ORL_SEARCH) { prepare(window.ORL_SEARCH); return; }
    loading = true;
    var s = document.createElement("script");
    s.src = "_search.js";
    s.onload = function () {
      loading = false;
      if (!window.ORL_SEARCH) return;
      prepare(window.ORL_SEARCH);
      if (pendingOpen) open(); else show();
    };
    s.onerror = function () { loading = false; box.placeholder = "No search index"; };
    document.head.appendChild(s);
  }
  box.addEventListener("focus", load);
  box.addEventListener("input", function () { load(); show(); });
  box.addEventListener("keydown", function (ev) {
    if (ev.key === "ArrowDown" || ev.key === "ArrowUp") {
      if (!shown.length) return;
      ev.preventDefault();
      var k = ev.key === "ArrowDown" ? active + 1 : active - 1;
      mark(k < 0 ? shown.length - 1 : k % shown.length);
    } else if (ev.key === "Enter") {
      ev.preventDefault();
      // Before the index is there, once it is.
      if (!data) { load(); pendingOpen = true; return; }
      open();
    } else if (ev.key === "Escape") {
      close();
    }
  });
  document.addEventListener("click", function (ev) {
    if (list && !box.parentNode.contains(ev.target)) close();
  });
  // "/" anywhere but in a field goes to the box.
  document.addEventListener("keydown", function (ev) {
    var t = ev.target.tagName;
    if (ev.key === "/" && t !== "INPUT" && t !== "TEXTAREA" && !ev.ctrlKey && !ev.metaKey && !ev.altKey) {
      ev.preventDefault();
      box.focus();
    }
  });
  box.autocomplete = "off";
  box.spellcheck = false;
  box.setAttribute("aria-autocomplete", "list");
  box.parentNode.hidden = false;
  // For measuring and tests: the entries a text finds.
  window.ORLSearch = { find: function (text) { load(); return find(text).items.map(function (i) {
    return { name: names[i], qualified: quals[i], kind: data.k[kinds[i]], page: pageOf(i) };
  }); } };
})();
