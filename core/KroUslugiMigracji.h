// The operations of the places and sources subsystems that the schema
// upgrade calls; each makes its own tables and is also run by its subsystem.
#pragma once

#include "places/KroAdresy.h"
#include "places/KroArchiwum.h"
#include "places/KroHistoria.h"
#include "places/KroPanstwa.h"
#include "places/KroParafie.h"
#include "places/KroPrzynaleznosc.h"
#include "sources/KroPorzadekZrodel.h"
