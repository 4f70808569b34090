#include "core/engine.h"

#include <QDate>
#include <QProgressDialog>
