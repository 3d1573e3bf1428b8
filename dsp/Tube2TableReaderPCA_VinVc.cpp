/*
 * Both channels' kept capacitor voltages start at zero and return to zero on reset.
 */
#include "Tube2TableReaderPCA_VinVc.h"

Tube2TableReaderPCA_VinVc::Tube2TableReaderPCA_VinVc()
{
    keptStateLeft_ = 0.0;
    keptStateRight_ = 0.0;
}

void Tube2TableReaderPCA_VinVc::reset()
{
    keptStateLeft_ = 0.0;
    keptStateRight_ = 0.0;
}
