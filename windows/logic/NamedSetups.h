#pragma once

// Named analysis set-ups: sections of the file KxAnalyz.cfg in the folder for the program's own files, one
// per name, read and written through the settings class (reals with a point as decimal separator). Every
// operation opens the file anew and writes it at once, so a save or delete stays done whatever closes the
// set-up dialog afterwards.
//
// Names are section names: they compare as the settings class compares them (ASCII letter case ignored),
// they are trimmed, and a name with '[', ']' or a line break is refused, since it would not read back.
// Problems with the file itself are shown in one "Error" box; the list then shows what the file holds.

#include <string>
#include <vector>

#include "windows/logic/FtnServices.h"
#include "windows/logic/TransferDataRec.h"

namespace kx {

class TqvrIniFile;

inline constexpr const char* NamedSetupsFile = "KxAnalyz.cfg";
inline constexpr const char* rscdefaultsetupname = "Default";
inline constexpr const char* rscfmtsetupexistsoverwrite = "Setup '%s' already exists.\r\nOverwrite it?";
inline constexpr const char* rscfmtdeletesetup = "Delete %s?";
inline constexpr const char* rscerrsetupname = "A setup name cannot contain '[', ']' or a line break.";

// The full name of KxAnalyz.cfg.
std::string NamedSetupsFileName();

class TNamedSetups {
public:
    explicit TNamedSetups(std::string FileName) : FFileName(std::move(FileName)) {}

    const std::string& FileName() const { return FFileName; }
    // The names, sorted with ASCII letter case ignored.
    const std::vector<std::string>& Names() const { return FNames; }
    // The listed name equal to Name (case ignored); empty when not listed.
    std::string Listed(const std::string& Name) const;

    // Reads the names; a section that the file holds more than once keeps its first copy, and the file is
    // written only when a copy was dropped.
    void Load();
    // Saves Rec under Name (the combo box's text; empty means "Default"). A listed name is replaced only when
    // the "Confirm" box is answered Yes. True when the file was written; Name then holds the name used.
    bool Save(std::string& Name, const TTransferDataRec& Rec);
    // Deletes a listed name after the "Confirm" box; True when it was deleted.
    bool Delete(const std::string& Name);
    // Reads the section Name into Rec: False, Rec unchanged, when there is no such section (silently) or it
    // cannot be used (one "Error" box). After a recall the record's linearity and FtnText follow its
    // function; a library error from those questions leaves Rec unchanged and is raised.
    bool Recall(const std::string& Name, TTransferDataRec& Rec, FtnServices& Services);

private:
    void ReadNames();
    std::string FFileName;
    std::vector<std::string> FNames;
};

// Trims Name; False with the error box when it cannot be a section name.
bool CheckSetupName(std::string& Name);

// The keys of one set-up (in their written order) and back; Recall's reading without the file.
void WriteSetupSection(TqvrIniFile& Ini, const std::string& Section, const TTransferDataRec& Rec);
// Reads into Rec; False with Error set (the key and its value) when a count is outside 0..126.
bool ReadSetupSection(const TqvrIniFile& Ini, const std::string& Section, TTransferDataRec& Rec,
                      std::string& Error);

}  // namespace kx
