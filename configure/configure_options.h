#pragma once
// configure's command line: the form, or values printed and stored without it.
#include "locale_text.h"
#include "config_file.h"

struct ConfigureRequest {
  bool set[FieldCount] = {};  // --set gave this field a value
  FieldValues values;         // those values, by the form's rules
  int get = -1;               // --get: the field to print, -1 for none
  bool check = false;         // --check: what the game would make of the file, said
  // The locale's character set, for the values given and shown: read once, and only by a
  // run that converts (--get, --set).
  LocaleCharset locale;
  bool AnySet() const;
  bool WithoutForm() const { return AnySet() || get >= 0 || check; }
};

// Reads the whole command line before anything else is done; what cannot be taken ends
// the program with status 64, and --help and --version end it (status 0, or 1 when
// their text cannot be written).
ConfigureRequest ReadConfigureOptions(int argc, char** argv);

// The values given by --set stored (the file made with the defaults first when it is
// missing), then the value asked for by --get printed on standard output; status 0.
// --check instead: one line per finding on standard output, status 1 when there is any,
// and nothing written to the file or beside it.
[[noreturn]] void RunWithoutForm(const ConfigureRequest& request);
