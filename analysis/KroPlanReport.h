// The research plan report: the plans grouped by the research place where
// they are to be searched, each group under its place's heading with the
// address and contact, each plan as one line with its body and, for a done
// plan, what was found. Rendered as text or PDF by outputs/KroRaportPdf.
//
// Writes: nothing. Database errors pass on unchanged.
#pragma once

#include "outputs/KroRaportPdf.h"

class TKroDb;

// The rows of the report of the open plans, or of every plan.
TWierszeRaportu ZbudujRaportPlanow(TKroDb& db, bool zZrobionymi);
