#pragma once
#include "core/data.h"
