#pragma once

// The look of a plot in a settings section: the plot's border, colours, caption and legend switches, its six
// fonts, the bottom and left axes with their three line attributes, and every series with its four line
// attributes and its point marker. Keys are prefixed with the plot's object name N: "N-BorderStyle",
// "N-FontAL-Size", "N-BA-Max", "N-LA-Grid-Color", "N-S1-PointAttr-Kind". Enumerations are stored as their
// ordinals and colours as colour integers.
//
// Reading takes each property's current value as default and passes it through the property's setter, one
// key at a time in the written order; stored values are handed on unchecked (the setters refuse what their
// type cannot hold). Reading never adds or removes series. Nothing here writes the file to disk.
//
// The axis reals "Max", "Min" and "ScaleFactor" are written as the shortest text that reads back to the same
// value, with the user's decimal separator (DecimalSeparator()), and are read with that separator only.

#include <memory>
#include <string>
#include <string_view>

#include "core/IniFile.h"

namespace kx {

class Tsp_Axis;
class Tsp_CustomLineAttr;
class Tsp_PointAttr;
class Tsp_XYPlot;

// Every function opens the settings object with EnsureIniFile and does nothing without a plot.
void WritePlotSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, std::string_view Section,
                       Tsp_XYPlot* Plot);
void ReadPlotSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, std::string_view Section,
                      Tsp_XYPlot* Plot);

// Nothing when Axis is none of the plot's four axes.
void WriteAxisSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, std::string_view Section,
                       Tsp_XYPlot* Plot, const Tsp_Axis* Axis);
void ReadAxisSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, std::string_view Section,
                      Tsp_XYPlot* Plot, Tsp_Axis* Axis);

// Keys "N-<AxisShort>-<Word>-Color", "-Style", "-Visible", "-Width".
void WriteLineAttrSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, std::string_view Section,
                           Tsp_XYPlot* Plot, std::string_view AxisShort, const Tsp_CustomLineAttr& Attr,
                           std::string_view Word);
void ReadLineAttrSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, std::string_view Section,
                          Tsp_XYPlot* Plot, std::string_view AxisShort, Tsp_CustomLineAttr& Attr,
                          std::string_view Word);

// Nothing for an index outside the plot's series.
void WriteSeriesSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, std::string_view Section,
                         Tsp_XYPlot* Plot, int Index);
void ReadSeriesSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, std::string_view Section,
                        Tsp_XYPlot* Plot, int Index);

// Keys "N-S<Index>-<Word>-Color" and so on.
void WriteSeriesLineAttrSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName,
                                 std::string_view Section, Tsp_XYPlot* Plot, int Index,
                                 const Tsp_CustomLineAttr& Attr, std::string_view Word);
void ReadSeriesLineAttrSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName,
                                std::string_view Section, Tsp_XYPlot* Plot, int Index, Tsp_CustomLineAttr& Attr,
                                std::string_view Word);

// Keys "N-S<Index>-<Word>-BorderColor", "-BorderWidth", "-Color", "-HSize", "-Kind", "-Style", "-Visible",
// "-VSize".
void WritePointAttrSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName,
                            std::string_view Section, Tsp_XYPlot* Plot, int Index, const Tsp_PointAttr& Attr,
                            std::string_view Word);
void ReadPointAttrSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, std::string_view Section,
                           Tsp_XYPlot* Plot, int Index, Tsp_PointAttr& Attr, std::string_view Word);

}  // namespace kx
