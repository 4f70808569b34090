#pragma once
// The combined contract search: narrows the main window's contract list.

struct SearchForm;

const SearchForm &Htzhsearch();
// Opens the search window modally; a search reloads DM->FDQuery1.
void ShowHtzhsearch();
