// The identity of a family: a random uuid kept in the family file
// (schema_meta, key "family_uuid"), made when the family is created or
// upgraded and, for a current family without one, when it is opened. Files
// the program keeps for a family outside its file (the media trash) are
// found by it, so that two families of the same file name never share them
// and a renamed or moved family still finds its own. The path the family was
// last opened from is kept beside it ("family_path"), so that a copy of the
// file (to a USB stick, a backup opened as a family) gets an identity of its
// own while the original is still there.
#pragma once

#include <QString>

class TKroDb;

// The stored identity in its canonical form (lower case, without braces);
// empty when the family has none or holds something that is not a uuid.
QString IdRodziny(TKroDb& db);
// The identity, made and stored first when the family has none (or a value
// that is not a uuid). The family needs its table schema_meta.
QString ZapewnijIdRodziny(TKroDb& db);
// At the opening of a family: ZapewnijIdRodziny, except that a family whose
// recorded path is another file that still exists and carries the same
// identity (or cannot be read) is a copy of it and gets a new identity;
// then the path of this file is recorded. Returns the identity.
QString UstalIdRodzinyPrzyOtwarciu(TKroDb& db);
