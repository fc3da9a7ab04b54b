#pragma once

#include "model/network/gentity.h"
