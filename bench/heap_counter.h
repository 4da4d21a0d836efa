#pragma once
// Every heap allocation in the benchmark program (operator new is replaced there).
long long HeapAllocations();
