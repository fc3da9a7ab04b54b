#include "model/network/gentity.h"

#include "model/run/simulation.h"
