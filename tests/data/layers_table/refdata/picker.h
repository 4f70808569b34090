#pragma once
#include "contracts/form.h"
