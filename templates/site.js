// The site's links in the top bar of a page that carries only the link home
// (an element's page: a site has thousands), the same links that the site's
// own pages write out, with the extension of the link home. Then the search
// box (search.js), on every page.
(function () {
  "use strict";
  var top = document.querySelector("header");
  var home = top && top.querySelector("a");
  if (home && !top.querySelector(".nav")) {
    var ext = (home.getAttribute("href") || "").replace(/^Index/, "");
    var nav = document.createElement("nav");
    nav.className = "nav";
    nav.setAttribute("aria-label", "Site");
    [["Index", "Home"], ["Contents", "Contents"], ["Overview", "Overview"], ["ModuleIndex", "Modules"],
     ["ClassIndex", "Classes"], ["SubprogIndex", "Routines"], ["IdentifierIndex", "Identifiers"], ["Home", "A-Z"],
     ["Settings", "Settings"]].forEach(function (page) {
      var a = document.createElement("a");
      a.setAttribute("href", page[0] + ext);
      a.textContent = page[1];
      nav.appendChild(a);
    });
    top.insertBefore(nav, home.nextSibling);
  }
  var search = document.createElement("script");
  search.src = "search.js";
  document.body.appendChild(search);
})();

// Filter boxes for the long tables of the documentation. Loaded only when the
// project includes scripts; the pages work without it.
(function () {
  "use strict";
  // A cell may span a run of rows (their kind or their module). A row reads
  // as its own cells and those from above that cover it.
  function rowTexts(block, rows) {
    var extra = rows.map(function () { return ""; }), r = 0;
    // The spanning cells come in the order of their rows.
    Array.prototype.forEach.call(block.querySelectorAll("td[rowspan]"), function (cell) {
      while (r < rows.length && rows[r] !== cell.parentNode) r++;
      for (var k = 1; k < cell.rowSpan && r + k < rows.length; k++) extra[r + k] += cell.textContent;
    });
    return rows.map(function (row, i) { return (row.textContent + extra[i]).toLowerCase(); });
  }
  // Each cell that spans rows given to each of them, where some of them are
  // shown and some not: first the column of every cell (a row's cells fill
  // the columns that no cell from above covers), then a copy of each cell in
  // each row it covers, before the row's first own cell of a later column.
  function unspan(rows) {
    var taken = rows.map(function () { return []; });  // per row, column: cell from above
    var columns = rows.map(function (row, r) {
      var col = 0;
      return Array.prototype.map.call(row.cells, function (cell) {
        while (taken[r][col]) col++;
        for (var k = 1; k < cell.rowSpan && r + k < rows.length; k++) taken[r + k][col] = cell;
        var at = col;
        col += cell.colSpan;
        return at;
      });
    });
    rows.forEach(function (row) {
      Array.prototype.forEach.call(row.cells, function (cell) { cell.removeAttribute("rowspan"); });
    });
    rows.forEach(function (row, r) {
      var own = Array.prototype.slice.call(row.cells), at = columns[r];
      taken[r].forEach(function (cell, col) {
        var i = 0;
        while (i < own.length && at[i] < col) i++;
        row.insertBefore(cell.cloneNode(true), own[i] || null);
      });
    });
  }
  var lists = document.querySelectorAll(".filterable");
  Array.prototype.forEach.call(lists, function (list) {
    // The rows come in blocks (see the style sheet); a block without a shown
    // row is hidden whole, so the page is laid out once per change and only
    // where it is in view.
    // A table of older templates is one block of its own.
    var parts = list.querySelectorAll(".rowblock");
    if (parts.length === 0) parts = [list];
    var blocks = Array.prototype.map.call(parts, function (block) {
      return { block: block, rows: Array.prototype.slice.call(block.querySelectorAll("tbody tr")), texts: null,
               unspanned: false };
    });
    var count = blocks.reduce(function (n, b) { return n + b.rows.length; }, 0);
    if (count < 12) return;
    var box = document.createElement("input");
    box.type = "search";
    box.className = "filter";
    box.placeholder = "Filter";
    box.setAttribute("aria-label", "Filter the table");
    list.parentNode.insertBefore(box, list);
    box.addEventListener("input", function () {
      var words = box.value.toLowerCase().split(/\s+/).filter(Boolean);
      blocks.forEach(function (b) {
        // The texts are read once, at the first filtering.
        if (!b.texts) b.texts = rowTexts(b.block, b.rows);
        var shown = b.texts.map(function (text) {
          return words.every(function (w) { return text.indexOf(w) >= 0; });
        });
        var any = shown.indexOf(true) >= 0;
        // A block of rows some shown, some not, is given its spanned cells
        // row by row (once): a row shown alone keeps its kind and module.
        if (!b.unspanned && any && shown.indexOf(false) >= 0) {
          unspan(b.rows);
          b.unspanned = true;
        }
        b.rows.forEach(function (row, i) {
          if (row.hidden === shown[i]) row.hidden = !shown[i];
        });
        if (b.block !== list && b.block.hidden === any) b.block.hidden = !any;
      });
    });
  });
})();

// The members of a type's page and the declarations of a module's page, as a
// column beside the page (a block above it on a narrow screen), grouped by
// kind: made from the page's own table, which the template marks with
// data-nav, so the page carries no second copy of its links.
(function () {
  "use strict";
  var source = document.querySelector("main [data-nav]");
  if (!source) return;
  var groups = [], byKind = {};
  // A kind cell may span a run of rows (see above): a row without its own
  // takes the one from above.
  var kind = "", covered = 0;
  Array.prototype.forEach.call(source.querySelectorAll("tbody tr"), function (row) {
    var cells = row.cells;
    if (cells.length === 0) return;
    if (covered > 0) covered--;
    else if (cells.length > 1) { kind = cells[1].textContent; covered = cells[1].rowSpan - 1; }
    var link = cells[0].querySelector("a");
    if (!link) return;
    if (!byKind[kind]) { byKind[kind] = []; groups.push(kind); }
    byKind[kind].push(link);
  });
  if (groups.length === 0) return;
  var count = groups.reduce(function (n, k) { return n + byKind[k].length; }, 0);
  var nav = document.createElement("details");
  nav.className = "sidenav";
  nav.setAttribute("aria-label", source.getAttribute("data-nav"));
  var summary = document.createElement("summary");
  summary.textContent = source.getAttribute("data-nav") + " (" + count + ")";
  nav.appendChild(summary);
  groups.forEach(function (k) {
    var h = document.createElement("p");
    h.className = "navkind";
    h.textContent = k;
    var ul = document.createElement("ul");
    byKind[k].forEach(function (a) {
      var li = document.createElement("li"), copy = document.createElement("a");
      copy.href = a.getAttribute("href");
      copy.textContent = a.textContent;
      // An overload's link carries its parameters in its title (an array
      // property's in brackets): shown after the name, so that the
      // overloads of one name read apart.
      var title = a.getAttribute("title") || "", open = title.search(/[(\[]/);
      if (title) copy.title = title;
      if (open >= 0) {
        var sig = document.createElement("span");
        sig.className = "sig";
        sig.textContent = title.slice(open);
        copy.appendChild(sig);
      }
      li.appendChild(copy);
      ul.appendChild(li);
    });
    nav.appendChild(h);
    nav.appendChild(ul);
  });
  // Beside the page where there is room, open; where not, closed, below
  // the page's heading.
  var main = document.querySelector("main");
  if (window.matchMedia("(min-width: 1100px)").matches) {
    nav.open = true;
    // A module's listing, the page's last section, goes below the side
    // column, across the page: its long lines want the width. The column
    // stays beside the content above it and scrolls away with it, so that
    // no line of the listing runs under it.
    var wide = null, listing = main.querySelector(":scope > pre.source");
    if (listing) {
      var start = listing;
      while (start.previousElementSibling && start.tagName !== "H2") start = start.previousElementSibling;
      if (start.tagName !== "H2") start = listing;
      wide = document.createElement("div");
      wide.className = "wide";
      while (start) { var next = start.nextSibling; wide.appendChild(start); start = next; }
    }
    var content = document.createElement("div");
    content.className = "content";
    while (main.firstChild) content.appendChild(main.firstChild);
    var beside = document.createElement("div");
    beside.className = "beside";
    beside.appendChild(nav);
    beside.appendChild(content);
    main.classList.add("with-nav");
    main.appendChild(beside);
    if (wide) main.appendChild(wide);
  } else {
    var h1 = main.querySelector("h1");
    main.insertBefore(nav, h1 ? h1.nextSibling : main.firstChild);
  }
})();
