#pragma once
#include "../core/data.h"
#include "core/data.h"
