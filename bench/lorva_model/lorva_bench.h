// The benchmark program's shared start: a C: drive of its own and the test
// types in the registry, with the unfinished-attribute warning off.
#ifndef LORVA_BENCH_H
#define LORVA_BENCH_H

void LorvaBenchSetup();

#endif  // LORVA_BENCH_H
