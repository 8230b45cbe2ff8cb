/*
 * Holds the default names and checked flags of the report elements, built once and returned by
 * reference, and the current list RptElements.
 */
#include "core/ReportElements.h"

namespace kx {

const TRptElements& DefaultRptElements()
{
    // Only Fit Graph, Fit and Residuals Graph start checked.
    static const TRptElements defaults{
        {"Data Graph", "Data", "Fit Graph", "Fit", "Residuals Graph", "Residuals",
         "Residuals Distribution Graph", "Residuals Distribution", "Sensitivities Graph", "Sensitivities",
         "Standard Stats", "Pearson's R (Lin. Corr. Coeff.)", "Kendall's Tau", "Spearman's Rank Order",
         "Sum Squared Difference Of Rank", "Info"},
        {false, false, true, true, true, false, false, false, false, false, false, false, false, false, false,
         false}};
    return defaults;
}

TRptElements RptElements;

}  // namespace kx
