// Filter boxes for the long tables of the documentation. Loaded only when the
// project includes scripts; the pages work without it.
(function () {
  "use strict";
  var tables = document.querySelectorAll("table.filterable");
  Array.prototype.forEach.call(tables, function (table) {
    var body = table.tBodies[0];
    if (!body || body.rows.length < 12) return;
    var box = document.createElement("input");
    box.type = "search";
    box.className = "filter";
    box.placeholder = "Filter";
    box.setAttribute("aria-label", "Filter the table");
    table.parentNode.insertBefore(box, table);
    box.addEventListener("input", function () {
      var words = box.value.toLowerCase().split(/\s+/).filter(Boolean);
      Array.prototype.forEach.call(body.rows, function (row) {
        var text = row.textContent.toLowerCase();
        row.hidden = !words.every(function (w) { return text.indexOf(w) >= 0; });
      });
    });
  });
})();
