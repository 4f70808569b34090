#pragma once
// Contracts appended to pactinfo from the first sheet of a workbook.

#include "frames/excelimportwindow.h"

const ImportDescription &ContractImport();

class Tfrmht_in_excel : public ExcelImportWindow
{
    Q_OBJECT
public:
    Tfrmht_in_excel();
};
