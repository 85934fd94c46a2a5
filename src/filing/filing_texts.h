/*
 * Holds the messages of a filing run as pairs of English and French constants, which say() turns
 * into finished strings by language and arguments. Texts are made to nest: a phrase naming who or
 * where goes into %1 of a complaint, and a field label into its %2. Both languages of a pair must
 * use the same placeholders, since one argument list serves either. The French bytes are
 * Windows-1252 escapes, and a literal is split wherever the next letter is a hex digit (a to f),
 * which the escape would otherwise swallow.
 */
#pragma once
// The texts of the filing run's answers, in both languages (Windows-1252).
// A text holds %1 to %4 where its arguments go. Field labels name the field
// to fill with the record type's prefix, as the forms show it.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace brenvik::filing {

// Views of text, not copies: the characters must outlive the object, as string literals do. The
// order matters, because a swapped pair compiles just as well.
struct Bilingual {
  std::string_view english;
  std::string_view french;
};

// `language`: 0 English, 1 French.
std::string say(const Bilingual& text, std::uint8_t language, std::initializer_list<std::string_view> args = {});

namespace texts {

// ---- who ----
inline constexpr Bilingual kTransmitter{"Transmitter", "Transmetteur"};
// Opens a complaint about a payer: with 12 and North it reads "Payer 12 (North)".
inline constexpr Bilingual kPayer{"Payer %1 (%2)", "Payeur %1 (%2)"};
// %1 leads the phrase, so a payer's text fits there: "Payer 12 (North), recipient ...".
inline constexpr Bilingual kRecipient{"%1, recipient %2 (SIN %3)", "%1, b\xE9n\xE9" "ficiaire %2 (NAS %3)"};

// ---- what ----
inline constexpr Bilingual kNeedTransmitter{
    "A transmitter record is required. See the menu selection - Internet.",
    "Un enregistrement de transmetteur est requis. Voir le choix du menu - Internet."};
// The codes are those of the radios in the file-name window. The value received stands in quotes,
// so that a blank one can still be seen.
inline constexpr Bilingual kBadReturnType{
    "The type of return must be original (1), amended (2) or cancelled (3), not \"%1\".",
    "Le genre de d\xE9" "claration doit \xEAtre original (1), modifi\xE9 (2) ou annul\xE9 (3), et non \"%1\"."};
// With "Transmitter" and kTraCity it reads "Transmitter: fill in the city (TRA:CITY)".
inline constexpr Bilingual kFillIn{"%1: fill in %2", "%1 : remplissez %2"};
// For a field picked from a set; with kTraType it ends "choose the transmitter type
// (TRA:FEDTRANSMITTERTYPE)".
inline constexpr Bilingual kChoose{"%1: choose %2", "%1 : choisissez %2"};
// %2 is the field, %3 the value found and %4 the number of digits allowed, in that order in both
// languages.
inline constexpr Bilingual kTooManyDigits{"%1: %2 %3 has more than %4 digits", "%1 : %2 %3 a plus de %4 chiffres"};
// Repeats the value, so that a mistyped digit can be found by comparing it with the paper.
inline constexpr Bilingual kFailsCheck{"%1: %2 holds %3, which fails its check digit",
                                       "%1 : %2 contient %3, dont le chiffre de contr\xF4le est faux"};
// The quotes around %3 make leading or trailing blanks visible.
inline constexpr Bilingual kNotAnEmail{"%1: %2 holds \"%3\", which is not of the form name@domain",
                                       "%1 : %2 contient \"%3\", qui n'est pas de la forme nom@domaine"};
// %3 is the required length, not the value: with kEmpSin and 9 it ends "the SIN (EMP:SIN_1) is not
// a number of 9 digits".
inline constexpr Bilingual kNotDigits{"%1: %2 is not a number of %3 digits", "%1 : %2 n'est pas un nombre de %3 chiffres"};
// Names the form field and the character itself; kElementCharacter is its counterpart for an
// element of the XML.
inline constexpr Bilingual kBadCharacter{"%1: %2 holds the character %3, which the return cannot carry",
                                         "%1 : %2 contient le caract\xE8re %3, que la d\xE9" "claration ne peut porter"};
// Offers both ways out, because the contact can come from the current operator or from the payer's
// own record.
inline constexpr Bilingual kNoOperator{
    "%1: the payer takes the contact of the current operator, and no operator is current; choose an operator, or "
    "fill in the payer's own contact (PYR:CONTACTNAME)",
    "%1 : le payeur prend le contact de l'op\xE9rateur courant, et aucun op\xE9rateur n'est choisi; choisissez un "
    "op\xE9rateur, ou remplissez le contact du payeur (PYR:CONTACTNAME)"};
// One line per amount, fit to stand as a detail under kNegativeAmounts; %2 is the box number and
// %3 the amount.
inline constexpr Bilingual kNegativeBox{"%1: box %2 holds %3", "%1 : la case %2 contient %3"};
// Seven digits hold at most 9999999 slips, so 10000000 is the first count to be turned away. The
// width is part of the wording and must be changed here if the limit ever changes.
inline constexpr Bilingual kTooManySlips{"%1: %2 slips do not fit the seven digits of the summary",
                                         "%1 : %2 feuillets ne tiennent pas dans les sept chiffres du sommaire"};
// Gives the box but not the amount; the width of thirteen digits is fixed in the wording of both
// languages.
inline constexpr Bilingual kTotalTooWide{"%1: the total of box %2 is wider than the thirteen digits of the summary",
                                         "%1 : le total de la case %2 d\xE9passe les treize chiffres du sommaire"};
// Only the count is an argument. The limit, 999999, is written out in each language and must agree
// with the check that uses this text.
inline constexpr Bilingual kTooManyPayers{"The return holds %1 payers; at most 999999 fit",
                                          "La d\xE9" "claration compte %1 payeurs; elle en admet au plus 999999"};

// ---- payers left out ----
inline constexpr Bilingual kSkippedGone{"Payer number %1: no longer on file", "Payeur num\xE9ro %1 : n'existe plus"};
// Needs both years, the payer's first and the run's second; exchanging them still gives a
// sentence, but a false one.
inline constexpr Bilingual kSkippedYear{"%1: its tax year is %2, and this return is for %3",
                                        "%1 : son ann\xE9" "e d'imposition est %2, et cette d\xE9" "claration est pour %3"};
// %2 the payer's data type, %3 the run's return type, both as words.
inline constexpr Bilingual kSkippedType{"%1: its slips are of type %2, and this return files %3 slips",
                                        "%1 : ses feuillets sont de type %2, et cette d\xE9" "claration produit des "
                                        "feuillets de type %3"};
// These four words fill %2 and %3 of kSkippedType, so they must read well in the middle of a
// sentence.
inline constexpr Bilingual kTypeOriginal{"Original", "Original"};
inline constexpr Bilingual kTypeAmended{"Amended", "Modifi\xE9"};
inline constexpr Bilingual kTypeCancelled{"Cancelled", "Annul\xE9"};
// Stands for a payer without a data type, so that the sentence does not show a gap.
inline constexpr Bilingual kTypeNone{"(none)", "(aucun)"};
// Concerns a single payer; kNothingToFile is the answer for the whole run.
inline constexpr Bilingual kSkippedNoSlip{"%1: no slip to file", "%1 : aucun feuillet \xE0 produire"};

// ---- the answer ----
inline constexpr Bilingual kNegativeAmounts{
    "A negative amount cannot be filed. Correct the amounts of the recipients listed; nothing was written.",
    "Un montant n\xE9gatif ne peut \xEAtre produit. Corrigez les montants des b\xE9n\xE9" "ficiaires nomm\xE9s; rien n'a "
    "\xE9t\xE9 \xE9" "crit."};
// The count matters because filing_result_box lists only twenty details: with 25 fields at one
// detail each, the reason says 25 and the list ends "... and 5 more".
inline constexpr Bilingual kFieldsToCorrect{
    "%1 fields must be corrected before the return can be filed; nothing was written.",
    "%1 champs doivent \xEAtre corrig\xE9s avant que la d\xE9" "claration puisse \xEAtre produite; rien n'a \xE9t\xE9 "
    "\xE9" "crit."};
// Promises that no file remains, so it is true only after the step has removed its own. The texts
// namespace keeps the name apart from the control number kCancelled in the file-name window.
inline constexpr Bilingual kCancelled{"The return was cancelled; nothing was left behind.",
                                      "La d\xE9" "claration a \xE9t\xE9 annul\xE9" "e; aucun fichier n'est rest\xE9."};
// Belongs to a result that is not ok(): RevCanInternetFiling shows it with the information icon
// and prints no report.
inline constexpr Bilingual kNothingToFile{"No tagged payer has a slip to file.",
                                          "Aucun payeur choisi n'a de feuillet \xE0 produire."};
// The general form, for use where no file name is at hand; kCannotOpenFile names the file.
inline constexpr Bilingual kCannotOpen{"A file of the return could not be opened.",
                                       "Un fichier de la d\xE9" "claration n'a pu \xEAtre ouvert."};
inline constexpr Bilingual kCannotRead{"The payers or recipients could not be read.",
                                       "Les payeurs ou les b\xE9n\xE9" "ficiaires n'ont pu \xEAtre lus."};

// ---- fields ----
inline constexpr Bilingual kTraName01{"the name (TRA:NAME01)", "le nom (TRA:NAME01)"};
// Field labels start with a small letter and an article because they stand inside a sentence. The
// name in brackets is the same in both languages and must match the form, or the operator cannot
// find the field.
inline constexpr Bilingual kTraName02{"the name, line 2 (TRA:NAME02)", "le nom, ligne 2 (TRA:NAME02)"};
inline constexpr Bilingual kTraAddr01{"the address (TRA:ADDR01)", "l'adresse (TRA:ADDR01)"};
inline constexpr Bilingual kTraAddr02{"the address, line 2 (TRA:ADDR02)", "l'adresse, ligne 2 (TRA:ADDR02)"};
inline constexpr Bilingual kTraCity{"the city (TRA:CITY)", "la ville (TRA:CITY)"};
inline constexpr Bilingual kTraPostCode{"the postal code (TRA:POSTCODE)", "le code postal (TRA:POSTCODE)"};
inline constexpr Bilingual kTraTechName{"the contact name (TRA:TECHNAME)", "le nom du contact (TRA:TECHNAME)"};
inline constexpr Bilingual kTraTechPhone{"the contact telephone number (TRA:TECHPHONE)",
                                         "le num\xE9ro de t\xE9l\xE9phone du contact (TRA:TECHPHONE)"};
inline constexpr Bilingual kTraTechEmail{"the contact e-mail address (TRA:TECHEMAIL)",
                                         "l'adresse courriel du contact (TRA:TECHEMAIL)"};
inline constexpr Bilingual kTraNumber{"the transmitter number (TRA:FEDMMNUMBER)",
                                      "le num\xE9ro du transmetteur (TRA:FEDMMNUMBER)"};
inline constexpr Bilingual kTraType{"the transmitter type (TRA:FEDTRANSMITTERTYPE)",
                                    "le genre de transmetteur (TRA:FEDTRANSMITTERTYPE)"};
inline constexpr Bilingual kPyrName01{"the name (PYR:SLIPNAME_01)", "le nom (PYR:SLIPNAME_01)"};
inline constexpr Bilingual kPyrName02{"the name, line 2 (PYR:SLIPNAME_02)", "le nom, ligne 2 (PYR:SLIPNAME_02)"};
// The third line of the name comes from a FILERNAME field while the first two come from SLIPNAME
// fields, so the number alone does not lead to the right one.
inline constexpr Bilingual kPyrName03{"the name, line 3 (PYR:FILERNAME_03)", "le nom, ligne 3 (PYR:FILERNAME_03)"};
inline constexpr Bilingual kPyrAddr01{"the address (PYR:SLIPADDR_01)", "l'adresse (PYR:SLIPADDR_01)"};
inline constexpr Bilingual kPyrAddr02{"the address, line 2 (PYR:SLIPADDR_02)", "l'adresse, ligne 2 (PYR:SLIPADDR_02)"};
inline constexpr Bilingual kPyrCity{"the city (PYR:SLIPCITY)", "la ville (PYR:SLIPCITY)"};
inline constexpr Bilingual kPyrProv{"the province (PYR:SLIPPROV)", "la province (PYR:SLIPPROV)"};
inline constexpr Bilingual kPyrPostCode{"the postal code (PYR:SLIPPCODE)", "le code postal (PYR:SLIPPCODE)"};
inline constexpr Bilingual kPyrBusNum{"the business number (PYR:BUSNUMPD7A)",
                                      "le num\xE9ro d'entreprise (PYR:BUSNUMPD7A)"};
// The payer's own contact. It shares its wording with kTraTechName, so the text before it must say
// whose contact is meant.
inline constexpr Bilingual kPyrContactName{"the contact name (PYR:CONTACTNAME)", "le nom du contact (PYR:CONTACTNAME)"};
inline constexpr Bilingual kPyrContactPhone{"the contact telephone number (PYR:CONTACTPHONE)",
                                            "le num\xE9ro de t\xE9l\xE9phone du contact (PYR:CONTACTPHONE)"};
// One label for two fields, as the contact's name is made of a given name and a surname.
inline constexpr Bilingual kUsrContactName{"the operator's contact name (USR:CONTACTGIVENNAME, USR:CONTACTSURNAME)",
                                           "le nom du contact de l'op\xE9rateur (USR:CONTACTGIVENNAME, "
                                           "USR:CONTACTSURNAME)"};
// Says "the operator's" because it can follow a payer's name in the same message, where the plain
// wording would point to the payer's own number.
inline constexpr Bilingual kUsrContactPhone{"the operator's contact telephone number (USR:CONTACTPHONE)",
                                            "le num\xE9ro de t\xE9l\xE9phone du contact de l'op\xE9rateur "
                                            "(USR:CONTACTPHONE)"};
inline constexpr Bilingual kEmpSurname{"the surname (EMP:SURNAME_1)", "le nom de famille (EMP:SURNAME_1)"};
inline constexpr Bilingual kEmpGiven{"the given name (EMP:GIVEN_1)", "le pr\xE9nom (EMP:GIVEN_1)"};
inline constexpr Bilingual kEmpInitial{"the initial (EMP:INITIAL_1)", "l'initiale (EMP:INITIAL_1)"};
inline constexpr Bilingual kEmpAddr01{"the address (EMP:ADDR_01)", "l'adresse (EMP:ADDR_01)"};
inline constexpr Bilingual kEmpAddr02{"the address, line 2 (EMP:ADDR_02)", "l'adresse, ligne 2 (EMP:ADDR_02)"};
inline constexpr Bilingual kEmpCity{"the city (EMP:CITY)", "la ville (EMP:CITY)"};
inline constexpr Bilingual kEmpProv{"the province (EMP:PROV)", "la province (EMP:PROV)"};
inline constexpr Bilingual kEmpPostCode{"the postal code (EMP:PCODE)", "le code postal (EMP:PCODE)"};
inline constexpr Bilingual kEmpUserId{"the identifier (EMP:USER_ID)", "l'identificateur (EMP:USER_ID)"};
// The abbreviation differs by language, SIN in English and NAS in French, as it does in
// kRecipient.
inline constexpr Bilingual kEmpSin{"the SIN (EMP:SIN_1)", "le NAS (EMP:SIN_1)"};

// ---- the work files ----
inline constexpr Bilingual kOldFileStays{"The old file %1 could not be removed.",
                                         "L'ancien fichier %1 n'a pu \xEAtre supprim\xE9."};
// This text and the next three each name a different failed operation on a file, so the operator
// can tell a missing folder or right from a fault while reading or writing.
inline constexpr Bilingual kCannotCreate{"The file %1 could not be created.", "Le fichier %1 n'a pu \xEAtre cr\xE9\xE9."};
inline constexpr Bilingual kCannotOpenFile{"The file %1 could not be opened.", "Le fichier %1 n'a pu \xEAtre ouvert."};
inline constexpr Bilingual kCannotWrite{"The file %1 could not be written.", "Le fichier %1 n'a pu \xEAtre \xE9" "crit."};
inline constexpr Bilingual kCannotReadFile{"The file %1 could not be read.", "Le fichier %1 n'a pu \xEAtre lu."};
// Tells the operator to wait, not to correct anything: RevCanInternetFiling keeps its run lock
// until its reports are done, printing included.
inline constexpr Bilingual kRunInProgress{
    "Another filing run is in progress (another station or window). Try again when it has ended.",
    "Une autre production est en cours (autre poste ou fen\xEAtre). R\xE9" "essayez quand elle sera termin\xE9" "e."};
// Differs from kCannotWrite in that the file exists but is incomplete.
inline constexpr Bilingual kNotInFull{"The file %1 was not written in full.",
                                      "Le fichier %1 n'a pas \xE9t\xE9 \xE9" "crit en entier."};

// ---- the XML return ----
inline constexpr Bilingual kXmlNoName{"The XML return has no file name.", "La d\xE9" "claration XML n'a pas de nom."};
// Eight digits, the same number of places as the picture of the random number in the file-name
// window.
inline constexpr Bilingual kXmlReference{"The submission reference must be the eight digits of the random number.",
                                         "La r\xE9" "f\xE9rence de soumission doit \xEAtre les huit chiffres du "
                                         "num\xE9ro au hasard."};
// Speaks of the XML return alone, where kCancelled speaks of the whole return.
inline constexpr Bilingual kXmlCancelled{"The XML return was cancelled; no file was left.",
                                         "La d\xE9" "claration XML a \xE9t\xE9 annul\xE9" "e; aucun fichier n'est "
                                         "rest\xE9."};
// %1 must be a complete sentence with its full stop: with kCannotWrite it gives "The file X could
// not be written. No XML return was left."
inline constexpr Bilingual kNoXmlLeft{"%1 No XML return was left.", "%1 Aucune d\xE9" "claration XML n'est rest\xE9" "e."};
// This and the next three serve as %1 of the element texts below, and so begin with a capital. The
// last two take a %1 of their own and must be filled in first.
inline constexpr Bilingual kWhereReturn{"The return", "La d\xE9" "claration"};
inline constexpr Bilingual kWhereTransmitter{"The transmitter", "Le transmetteur"};
inline constexpr Bilingual kWhereSlip{"The slip of %1", "Le feuillet de %1"};
inline constexpr Bilingual kWhereSummary{"The summary of %1", "Le sommaire de %1"};
// %2 is the name of the XML element, not a form field; "The summary of North: the element ..."
// shows how the parts join.
inline constexpr Bilingual kElementBlank{"%1: the element %2 is required and its value is blank.",
                                         "%1 : l'\xE9l\xE9ment %2 est requis et sa valeur est en blanc."};
// Leaves the character out, since one that XML cannot carry may not be printable either.
inline constexpr Bilingual kElementCharacter{"%1: the element %2 holds a character XML cannot carry.",
                                             "%1 : l'\xE9l\xE9ment %2 contient un caract\xE8re que XML ne peut "
                                             "porter."};
// The element name is fixed in the text, so %1 is the only argument.
inline constexpr Bilingual kPhoneMissing{"%1: the element cntc_phn_nbr is required and the telephone number is missing.",
                                         "%1 : l'\xE9l\xE9ment cntc_phn_nbr est requis et le num\xE9ro de "
                                         "t\xE9l\xE9phone manque."};
inline constexpr Bilingual kLineNotWritten{"A line of the XML return could not be written.",
                                           "Une ligne de la d\xE9" "claration XML n'a pu \xEAtre \xE9" "crite."};
// From here to kInterimEndsInside the texts describe the shape expected of the interim return: one
// transmitter record first, then for each payer its slips followed by its summary. Each names one
// break in that order.
inline constexpr Bilingual kInterimShortRecord{"The interim return holds a short record.",
                                               "La d\xE9" "claration interm\xE9" "diaire contient un enregistrement "
                                               "court."};
// A second transmitter record is an error anywhere in the file, as one return has one transmitter.
inline constexpr Bilingual kInterimTwoTransmitters{"The interim return holds a second transmitter record.",
                                                   "La d\xE9" "claration interm\xE9" "diaire contient un second "
                                                   "enregistrement de transmetteur."};
inline constexpr Bilingual kInterimNoTransmitter{"The interim return does not begin with its transmitter record.",
                                                 "La d\xE9" "claration interm\xE9" "diaire ne commence pas par son "
                                                 "enregistrement de transmetteur."};
// The opposite case to kInterimEndsInside: here the summary is there and the slips before it are
// not.
inline constexpr Bilingual kInterimSummaryAlone{"The interim return holds a summary without slips.",
                                                "La d\xE9" "claration interm\xE9" "diaire contient un sommaire sans "
                                                "feuillets."};
inline constexpr Bilingual kInterimEndsInside{"The interim return ends inside a payer's slips, without its summary.",
                                              "La d\xE9" "claration interm\xE9" "diaire se termine dans les feuillets "
                                              "d'un payeur, sans son sommaire."};

// ---- the file-name choice ----
inline constexpr Bilingual kChooseReturnType{"Choose the type of return: original, amended or cancelled.",
                                             "Choisissez le genre de d\xE9" "claration : original, modifi\xE9 ou "
                                             "annul\xE9."};
// The limits are typed into both languages; they must follow kHighestSubmissionNumber, which the
// window checks against.
inline constexpr Bilingual kSubmissionRange{"The submission number must lie between 1 and 999.",
                                            "Le num\xE9ro de submission doit \xEAtre entre 1 et 999."};
// Quotes the caption of the button in the file-name window, "Click here" or "Cliquer ici"; a new
// caption there has to be repeated here.
inline constexpr Bilingual kDrawRandom{"Draw a random number (\"Click here\").",
                                       "Tirez un num\xE9ro au hasard (\"Cliquer ici\")."};

}  // namespace texts
}  // namespace brenvik::filing
