// Filter boxes for the long tables of the documentation. Loaded only when the
// project includes scripts; the pages work without it.
(function () {
  "use strict";
  // A cell may span a run of rows (their kind or their module). A row reads
  // as it would with a cell of its own for every column: the texts of its
  // cells and of those from above in the order of their columns.
  function rowTexts(rows) {
    var above = [];  // per column, a cell's text and how many rows below it covers
    return rows.map(function (row) {
      var parts = [], col = 0;
      function covered() {
        for (; above[col] && above[col].left > 0; col++) {
          parts.push(above[col].text);
          above[col].left--;
        }
      }
      Array.prototype.forEach.call(row.cells, function (cell) {
        covered();
        var text = cell.textContent;
        parts.push(text);
        if (cell.rowSpan > 1) above[col] = { text: text, left: cell.rowSpan - 1 };
        col++;
      });
      covered();
      return parts.join("").toLowerCase();
    });
  }
  // Each cell that spans rows given to each of them, where some of them are
  // shown and some not. Row by row from the top, a row's cells from above
  // are in place when it is read, so that a cell's index is its column.
  function unspan(rows) {
    rows.forEach(function (row, r) {
      for (var c = 0; c < row.cells.length; c++) {
        var cell = row.cells[c], span = cell.rowSpan;
        if (span <= 1) continue;
        cell.removeAttribute("rowspan");
        for (var k = 1; k < span && r + k < rows.length; k++) {
          var below = rows[r + k];
          below.insertBefore(cell.cloneNode(true), below.cells[c] || null);
        }
      }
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
        if (!b.texts) b.texts = rowTexts(b.rows);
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
