#pragma once
// Business partners appended to wldwzl from the first sheet of a workbook.

#include "frames/excelimportwindow.h"

const ImportDescription &PartnerImport();

class Tfrmwldw_in_excel : public ExcelImportWindow
{
    Q_OBJECT
public:
    Tfrmwldw_in_excel();
};
