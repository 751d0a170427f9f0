#pragma once
// ColorModule: the colour-science functions of the program, as free functions
// of namespace ColorModule. Each group lives in its own header; this chief
// header gathers them.
#if __has_include("colour/resample.h")
#include "colour/resample.h"
#endif
#if __has_include("colour/illuminant_table.h")
#include "colour/illuminant_table.h"
#endif
#if __has_include("colour/density.h")
#include "colour/density.h"
#endif
#if __has_include("colour/observer.h")
#include "colour/observer.h"
#endif
#if __has_include("colour/integration.h")
#include "colour/integration.h"
#endif
#if __has_include("colour/spectral_measures.h")
#include "colour/spectral_measures.h"
#endif
#if __has_include("colour/conversions.h")
#include "colour/conversions.h"
#endif
#if __has_include("colour/dominant_cct.h")
#include "colour/dominant_cct.h"
#endif
#if __has_include("colour/difference.h")
#include "colour/difference.h"
#endif
#if __has_include("colour/ciecam02.h")
#include "colour/ciecam02.h"
#endif
#if __has_include("colour/rgb_spaces.h")
#include "colour/rgb_spaces.h"
#endif
#if __has_include("colour/light_1931.h")
#include "colour/light_1931.h"
#endif
#if __has_include("colour/light_metrics.h")
#include "colour/light_metrics.h"
#endif
