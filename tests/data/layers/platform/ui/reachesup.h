#pragma once
#include "core/program.h"
#include <QString>
