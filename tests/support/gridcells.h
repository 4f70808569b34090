#pragma once
// Every cell of a grid as it is painted, held to what the grid promises: a figure drawn whole or
// only as "#", a text whole or shortened with "…" at its end, each inside the rectangle the view
// paints it in, and the whole text in the cell's tool tip whenever it is not drawn whole.

#include <QStringList>

class DataGrid;

// The cells that break a promise, each said with its row, its column title and what it drew;
// empty when every shown cell keeps them.
QStringList paintedCellFaults(DataGrid *grid);
// The same at each width of each of columns: fitted to its cells (a double click on its edge),
// then narrowed a pixel at a time, down by pixels.
QStringList narrowedCellFaults(DataGrid *grid, const QList<int> &columns, int pixels = 4);
