// Draws every chart of a reading report with Chart.js (embedded before this script) from the
// data beside it: report-data holds, for each canvas[data-chart], its labels and series, taken
// from the table in the same part of the page.
(() => {
  "use strict";
  const data = JSON.parse(document.getElementById("report-data").textContent);
  const colours = ["#3a6ea5", "#e07b39", "#5a9e4b", "#b94a7d", "#8c6bb1", "#c9a227", "#3fa3a3", "#d65f5f",
    "#7a7a7a", "#2f4b7c"];
  for (const canvas of document.querySelectorAll("canvas[data-chart]")) {
    const chart = data.charts[canvas.dataset.chart];
    const valueAxis = {
      beginAtZero: true,
      stacked: chart.stacked,
      title: { display: true, text: chart.valueTitle },
      // Counts are whole: no ticks between them.
      ticks: chart.whole ? { precision: 0 } : {},
    };
    const categoryAxis = { stacked: chart.stacked, title: { display: true, text: chart.categoryTitle } };
    new Chart(canvas, {
      type: "bar",
      data: {
        labels: chart.labels,
        datasets: chart.series.map((series, i) => ({
          label: series.label,
          data: series.values,
          backgroundColor: colours[i % colours.length],
        })),
      },
      options: {
        animation: false,
        responsive: true,
        maintainAspectRatio: false,
        indexAxis: chart.horizontal ? "y" : "x",
        plugins: { legend: { display: chart.series.length > 1 } },
        scales: chart.horizontal ? { x: valueAxis, y: categoryAxis } : { x: categoryAxis, y: valueAxis },
      },
    });
  }
})();
