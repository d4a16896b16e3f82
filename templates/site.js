// Filter boxes for the long tables of the documentation. Loaded only when the
// project includes scripts; the pages work without it.
(function () {
  "use strict";
  // A cell spanning rows (the kind or the module of a run of rows) is given
  // to each of its rows, so that a row shown alone still has it.
  function unspan(rows) {
    var taken = [];  // per row, the columns cells from above fill
    rows.forEach(function (row, r) {
      var cells = Array.prototype.slice.call(row.cells), col = 0, placed = [];
      cells.forEach(function (cell) {
        while (taken[r] && taken[r][col]) placed.push({ col: col, cell: taken[r][col++] });
        placed.push({ col: col, cell: cell });
        var span = cell.rowSpan;
        if (span > 1) {
          cell.removeAttribute("rowspan");
          for (var k = 1; k < span && r + k < rows.length; k++) {
            taken[r + k] = taken[r + k] || [];
            taken[r + k][col] = cell.cloneNode(true);
          }
        }
        col += cell.colSpan;
      });
      if (taken[r]) {
        for (; col < taken[r].length; col++) if (taken[r][col]) placed.push({ col: col, cell: taken[r][col] });
        placed.forEach(function (p) { row.appendChild(p.cell); });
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
      return { block: block, rows: Array.prototype.slice.call(block.querySelectorAll("tbody tr")), texts: null };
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
        // The texts are read once, at the first filtering, each row with a
        // cell of its own for every column.
        if (!b.texts) {
          unspan(b.rows);
          b.texts = b.rows.map(function (row) { return row.textContent.toLowerCase(); });
        }
        var any = false;
        b.rows.forEach(function (row, i) {
          var shown = words.every(function (w) { return b.texts[i].indexOf(w) >= 0; });
          if (row.hidden === shown) row.hidden = !shown;
          any = any || shown;
        });
        if (b.block !== list && b.block.hidden === any) b.block.hidden = !any;
      });
    });
  });
})();
