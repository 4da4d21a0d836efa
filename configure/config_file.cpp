#include "config_file.h"

ShortString FieldValues[4];

void WriteDefaultConfiguration() {}
void LoadConfiguration() {}
void SaveConfiguration() {}
