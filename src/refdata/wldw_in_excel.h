#pragma once
// Business partners appended to wldwzl from the first sheet of a workbook.

#include "core/excelimport.h"

const ImportDescription &PartnerImport();

class Tfrmwldw_in_excel : public ExcelImportWindow
{
    Q_OBJECT
public:
    Tfrmwldw_in_excel();
};
