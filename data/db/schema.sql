-- Kronikarium: the first shape of a family file (schema version 1).
--
-- A new family file is this script followed by the whole migration run,
-- which adds every later table, column, index, view and trigger. The script
-- writes no "schema_version" row: a file without one is at version 1.
--
-- Rules for this file: every statement ends with a semicolon, and a
-- semicolon appears nowhere else outside single quotes, so the file holds
-- no triggers (their bodies would be split at their semicolons).
-- Deleting a person, a union, an event, a place, a file or a tag takes the
-- rows that belong to it along, while plain references to a place, a person, a
-- repository or a source are cleared instead.

-- People, names and attributes -------------------------------------------

CREATE TABLE person (
  id INTEGER PRIMARY KEY,
  uuid TEXT,
  sex TEXT,
  privacy INTEGER DEFAULT 0,
  color TEXT,
  user_ref TEXT,
  note TEXT,
  src_system TEXT,
  src_id TEXT,
  updated_at TEXT,
  is_dead INTEGER DEFAULT 0,
  is_living INTEGER DEFAULT 0
);

CREATE TABLE person_name (
  id INTEGER PRIMARY KEY,
  person_id INTEGER REFERENCES person(id) ON DELETE CASCADE,
  name_type TEXT,
  given1 TEXT,
  given2 TEXT,
  surname TEXT,
  maiden TEXT,
  surname_pre TEXT,
  suffix TEXT,
  is_primary INTEGER DEFAULT 0,
  sort_order INTEGER DEFAULT 0,
  note TEXT
);

CREATE TABLE person_attr (
  id INTEGER PRIMARY KEY,
  person_id INTEGER REFERENCES person(id) ON DELETE CASCADE,
  attr_key TEXT,
  attr_value TEXT,
  place_id INTEGER REFERENCES place(id) ON DELETE SET NULL,
  date_y INTEGER,
  date_m INTEGER,
  date_d INTEGER,
  date_qual TEXT,
  date_sort INTEGER,
  note TEXT,
  sort_order INTEGER DEFAULT 0
);

CREATE TABLE tag (
  id INTEGER PRIMARY KEY,
  name TEXT
);

CREATE TABLE person_tag (
  person_id INTEGER REFERENCES person(id) ON DELETE CASCADE,
  tag_id INTEGER REFERENCES tag(id) ON DELETE CASCADE,
  UNIQUE (person_id, tag_id)
);

-- Unions and children ----------------------------------------------------

CREATE TABLE union_rec (
  id INTEGER PRIMARY KEY,
  uuid TEXT,
  union_kind TEXT,
  union_status TEXT,
  is_engaged INTEGER DEFAULT 0,
  note TEXT,
  src_system TEXT,
  src_id TEXT,
  updated_at TEXT
);

CREATE TABLE union_partner (
  id INTEGER PRIMARY KEY,
  union_id INTEGER REFERENCES union_rec(id) ON DELETE CASCADE,
  person_id INTEGER REFERENCES person(id) ON DELETE CASCADE,
  role TEXT,
  seq INTEGER
);

CREATE TABLE child_link (
  id INTEGER PRIMARY KEY,
  union_id INTEGER REFERENCES union_rec(id) ON DELETE CASCADE,
  person_id INTEGER REFERENCES person(id) ON DELETE CASCADE,
  rel_father TEXT,
  rel_mother TEXT,
  sort_order INTEGER DEFAULT 0,
  is_primary INTEGER DEFAULT 0,
  UNIQUE (union_id, person_id)
);

-- Events -----------------------------------------------------------------

CREATE TABLE event (
  id INTEGER PRIMARY KEY,
  uuid TEXT,
  event_type TEXT,
  scope TEXT,
  person_id INTEGER REFERENCES person(id) ON DELETE CASCADE,
  union_id INTEGER REFERENCES union_rec(id) ON DELETE CASCADE,
  date_y INTEGER,
  date_m INTEGER,
  date_d INTEGER,
  date_y2 INTEGER,
  date_m2 INTEGER,
  date_d2 INTEGER,
  date_qual TEXT,
  date_sort INTEGER,
  date_cal TEXT,
  date_text TEXT,
  place_id INTEGER REFERENCES place(id) ON DELETE SET NULL,
  place_text TEXT,
  description TEXT,
  note TEXT,
  age_text TEXT,
  src_flag TEXT,
  src_system TEXT,
  src_id TEXT,
  updated_at TEXT
);

CREATE TABLE event_role (
  id INTEGER PRIMARY KEY,
  event_id INTEGER REFERENCES event(id) ON DELETE CASCADE,
  person_id INTEGER REFERENCES person(id) ON DELETE SET NULL,
  person_text TEXT,
  role TEXT,
  note TEXT,
  sort_order INTEGER DEFAULT 0
);

-- Places -----------------------------------------------------------------

-- Migration step 38 finds the type list by the exact text
-- "CHECK (place_type IN (" below: keep that form.
CREATE TABLE place (
  id INTEGER PRIMARY KEY,
  uuid TEXT,
  name TEXT,
  place_type TEXT CHECK (place_type IN ('unknown', 'country', 'region', 'county', 'commune', 'city', 'town', 'village', 'settlement', 'parish', 'cemetery', 'address', 'building')),
  parent_id INTEGER REFERENCES place(id) ON DELETE SET NULL,
  lat REAL,
  lon REAL,
  coord_src TEXT,
  country_iso TEXT,
  teryt TEXT,
  geonames_id TEXT,
  note TEXT,
  src_system TEXT,
  src_id TEXT,
  updated_at TEXT
);

CREATE TABLE place_name (
  id INTEGER PRIMARY KEY,
  place_id INTEGER REFERENCES place(id) ON DELETE CASCADE,
  name TEXT,
  lang TEXT,
  year_from INTEGER,
  year_to INTEGER,
  is_primary INTEGER DEFAULT 0,
  note TEXT
);

CREATE TABLE place_admin (
  id INTEGER PRIMARY KEY,
  place_id INTEGER REFERENCES place(id) ON DELETE CASCADE,
  kind TEXT,
  name TEXT,
  year_from INTEGER,
  year_to INTEGER
);

-- Sources and media ------------------------------------------------------

-- created_at is made here because SQLite cannot add a column with this
-- default to an existing table.
CREATE TABLE repository (
  id INTEGER PRIMARY KEY,
  uuid TEXT,
  name TEXT,
  address TEXT,
  www TEXT,
  note TEXT,
  created_at TEXT NOT NULL DEFAULT (datetime('now'))
);

CREATE TABLE source (
  id INTEGER PRIMARY KEY,
  uuid TEXT,
  title TEXT,
  author TEXT,
  publication TEXT,
  source_type TEXT,
  call_number TEXT,
  www TEXT,
  note TEXT,
  repository_id INTEGER REFERENCES repository(id) ON DELETE SET NULL,
  src_system TEXT,
  src_id TEXT
);

CREATE TABLE citation (
  id INTEGER PRIMARY KEY,
  uuid TEXT,
  source_id INTEGER REFERENCES source(id) ON DELETE SET NULL,
  target_type TEXT,
  target_id INTEGER,
  page TEXT,
  act_no TEXT,
  act_type TEXT,
  act_date TEXT,
  confidence INTEGER,
  transcription TEXT,
  translation TEXT,
  lang_orig TEXT,
  note TEXT,
  src_system TEXT,
  src_id TEXT,
  updated_at TEXT
);

CREATE TABLE media (
  id INTEGER PRIMARY KEY,
  uuid TEXT,
  sha256 TEXT,
  ext TEXT,
  mime TEXT,
  bytes INTEGER,
  media_kind TEXT,
  display_name TEXT,
  title TEXT,
  note TEXT,
  taken_at TEXT,
  added_at TEXT,
  src_system TEXT,
  src_id TEXT,
  src_path TEXT,
  width INTEGER,
  height INTEGER,
  dpi INTEGER,
  verified_at TEXT,
  privacy INTEGER DEFAULT 0
);

CREATE TABLE media_link (
  id INTEGER PRIMARY KEY,
  media_id INTEGER REFERENCES media(id) ON DELETE CASCADE,
  target_type TEXT,
  target_id INTEGER,
  role TEXT,
  caption TEXT,
  region TEXT,
  is_primary INTEGER DEFAULT 0,
  sort_order INTEGER DEFAULT 0
);

-- Research and tools -----------------------------------------------------

CREATE TABLE todo (
  id INTEGER PRIMARY KEY,
  target_type TEXT,
  target_id INTEGER,
  title TEXT,
  body TEXT,
  priority INTEGER DEFAULT 0,
  is_done INTEGER DEFAULT 0,
  due_date TEXT,
  created_at TEXT
);

CREATE TABLE selection (
  name TEXT,
  note TEXT,
  rule TEXT
);

-- System tables ----------------------------------------------------------

CREATE TABLE schema_meta (
  key TEXT NOT NULL UNIQUE,
  value TEXT
);

CREATE TABLE lookup (
  domain TEXT NOT NULL,
  code TEXT NOT NULL,
  label_pl TEXT,
  gedcom_tag TEXT,
  sort_order INTEGER DEFAULT 0,
  is_system INTEGER DEFAULT 0,
  UNIQUE (domain, code)
);
