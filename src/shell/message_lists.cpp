/*
 * Keeps the messages in one table and builds a new list from it on each call, taking the title and
 * text columns of the language asked for. The public functions all go through build(), which walks
 * the rows in order, checks the severity and passes title and text through to_cp1252(). Nothing is
 * cached, so the caller owns the list it gets and the functions can be called in any order. Number
 * and severity are stored once per row, so the two languages cannot come to differ in them. A row
 * that cannot be converted ends the whole build with an exception, and no partial list comes out.
 */
#include "shell/message_lists.h"

#include <cstdint>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/codepage.h"

namespace brenvik::shell {
namespace {

// One row per message, both languages side by side, in the stored order.
struct MessageRow {
  // Identifies the message; it is not its position. The first row is message 30 and the last is
  // message 9, so a lookup has to compare this field instead of indexing the list. The numbers run
  // from 1 to 53 without 32, and each occurs once. build() does not check for duplicates, so a new
  // row needs a number that is still free.
  unsigned number;
  // Kept as a plain number and turned into framework::Severity only in build(). The compiler
  // therefore accepts any value here, and a value that severity_from_byte() refuses shows up when
  // a list is first built. The rows use 1, 2, 3 and 5.
  unsigned severity;
  const char* english_title;
  // Placeholders such as %File, %Field, %Message and %ErrorText are copied into the list as they
  // stand, and so is the | character; nothing in this file replaces them. A changed placeholder
  // name therefore passes the build unnoticed, so keep the spelling that the other rows use.
  const char* english_text;
  // The French columns are written with accented letters, so the literals must reach the program
  // as UTF-8 bytes. If the compiler's execution character set were something else, to_cp1252()
  // would be handed bytes in the wrong encoding.
  const char* french_title;
  const char* french_text;
};

// clang-format off
constexpr MessageRow kMessages[] = {
    {30, 5, "Invalid Key", "%File key file is invalid. Key must be rebuilt.",
     "Clé invalide", "%File clé de fichier invalide. La clé doit être recréée."},
    {29, 3, "Key was not built", "Error: (%ErrorText) repairing key for %File.",
     "La clé n'a pas été créée", "Erreur: (%ErrorText) refaisant la clé pour %File."},
    {12, 3, "File Creation Error", "Error: (%ErrorText) creating %File.",
     "Erreur de création de fichier", "Erreur: (%ErrorText) créant %File."},
    {27, 5, "Procedure not defined", "The Procedure %Message has not been defined.",
     "Procédure non définie", "La procédure %Message n'a pas été définie."},
    {19, 5, "Range Error", "The value of %Field must be lower than %Message.",
     "Erreur de plage", "La valeur de %Field doit être inférieur à %Message."},
    {20, 5, "Range Error", "The value of %Field must be higher than %Message.",
     "Erreur de plage", "La valeur de %Field doit être supérieur à %Message."},
    {18, 5, "Range Error", "The value of %Field must be in range %Message.",
     "Erreur de plage", "La valeur de %Field doit se situer entre %Message."},
    {16, 5, "Field contents error", "The value of %Field must be found in the %Message file.",
     "Erreur de contenu de champ", "La valeur de %Field doit se trouver dans le fichier %Message."},
    {34, 5, "Referential Integrity Update Error", "This record is referenced from the file %File. Linking field(s) have been restricted from change and have been reset to original values.",
     "Erreur d'actualisation d'intégrité référentielle", "Cet enregistrement est invoqué du fichier %File. Le(s) champ(s) lié(s) a(ont) été empêché de changer et a(ont) été remis aux valeurs initiales."},
    {33, 5, "Referential Integrity Delete Error", "This record is referenced from the file %File. This record cannot be deleted while these references exist.",
     "Erreur de suppression d'intégrité référentielle", "Cet enregistrement est invoqué du fichier %File. Cet enregistrement ne peut être supprimé tant que ces références existent."},
    {4, 5, "Record Insert Error", "An error was experienced during the creation of a record.|File: %File|Error: %ErrorText.",
     "Erreur d'insertion d'enregistrement", "Une erreur est survenue pendant la création d'un enregistrement. Erreur: %ErrorText."},
    {7, 5, "Record Was Not Updated", "This record was changed by another station.",
     "Enregistrement non actualisé", "Cet enregistrement a été modifié par un autre poste."},
    {8, 5, "Record Was Not Updated", "This record was changed by another station. Those changes will now be displayed. Use the Ditto Button or Ctrl+H to recall your changes.",
     "Enregistrement non actualisé", "Cet enregistrement a été modifié par un autre poste. Ces modifications-là seront maintenant affichées. Utilisez la touche Idem ou Ctrl+' pour rappeler vos modifications."},
    {37, 1, "Record Update Error", "An error was experienced changing this record. Do you want to try to save again?",
     "Erreur d'actualisation d'enregistrement", "Une erreur est survenue en modifiant cet enregistrement. Voulez-vous essayer de sauvegarder de nouveau?"},
    {36, 1, "Record Delete Error", "An error was experienced deleting this record. Do you want to try to delete it again?",
     "Erreur de suppression d'enregistrement", "Une erreur est survenue en supprimant cet enregistrement. Voulez-vous essayer de le supprimer de nouveau?"},
    {23, 5, "Invalid Request", "This form cannot be used to insert a record",
     "Demande invalide", "Ce formulaire ne peut être utilisé pour insérer un enregistrement."},
    {41, 5, "Invalid Request", "This form cannot be used to update a record",
     "Demande invalide", "Ce formulaire ne peut être utilisé pour actualiser un enregistrement."},
    {14, 5, "Invalid Request", "This form cannot be used to delete a record",
     "Demande invalide", "Ce formulaire ne peut être utilisé pour supprimer un enregistrement."},
    {10, 1, "Changes will be lost!", "Are you sure you want to cancel?",
     "Modifications seront perdues!", "Etes-vous sûr de vouloir annuler?"},
    {15, 5, "Duplicate Key Error", "Adding this record creates a duplicate entry for the key: %Message",
     "Erreur clé en double", "L'ajout de cet enregistrement crée une entrée en double pour la clé: %Message"},
    {35, 1, "Auto Increment Error", "Attempts to automatically number this record have failed.|File: %File|Key: %Key|Error: %ErrorText.|Try Again?",
     "Erreur d'auto-incrémentation", "Les essais de numérotage automatique ont échoué pour cet enregistrement.  Erreur: %ErrorText. Essayer de nouveau?"},
    {21, 5, "File Load Error", "%File File Load Error.  Error: %ErrorText.",
     "Erreur de chargement de fichier", "%File Erreur de chargement de fichier.  Erreur: %ErrorText."},
    {39, 1, "Beginning of File Error", "The beginning of the file %File was encountered. Do you want to start again from the end of the file?",
     "Erreur de début de fichier", "Le début du fichier a été atteint. Voulez-vous recommencer à partir de la fin du fichier?"},
    {40, 1, "End of File Error", "The end of the file %File was encountered. Do you want to start again from the beginning?",
     "Erreur de fin de fichier", "La fin du fichier a été atteint. Voulez-vous recommencer au début?"},
    {6, 5, "File Access Error", "File %File could not be closed.  Error: %ErrorText.",
     "Erreur d'accès de fichier", "Le fichier %File n'a pu être fermé.  Erreur: %ErrorText."},
    {26, 3, "File Access Error", "File %File could not be opened.  Error: %ErrorText.",
     "Erreur d'accès de fichier", "Le fichier (%File) n'a pu être ouvert.  Erreur: %ErrorText."},
    {28, 5, "Record was not updated", "An error (%ErrorText) was experienced when making changes to the %File file.",
     "Enregistrement non actualisé", "Une erreur (%ErrorText) est survenue en apportant des modifications au fichier %File."},
    {13, 5, "Record was not deleted", "An error (%ErrorText) was experienced when deleting a record from the %File file.",
     "Enregistrement non supprimé", "Une erreur (%ErrorText) est survenue en supprimant un enregistrement du fichier %File."},
    {11, 1, "Confirm Delete", "Are you sure you want to delete the highlighted record?",
     "Confirmer suppression", "Etes-vous sûr de vouloir supprimer l'enregistrement mis en évidence?"},
    {38, 1, "Save Record", "Do you want to save the changes to this record?",
     "Sauvegarder l'enregistrement", "Voulez-vous sauvegarder les modifications apportées à cet enregistrement?"},
    {24, 5, "Transaction cancelled", "Error: (%ErrorText) attempting to frame the transaction on %File.",
     "Opération annulée", "Erreur: (%ErrorText) en essayant d'encadrer l'opération dans le fichier %File."},
    {1, 5, "Record Retrieval Error", "Error: (%ErrorText) attempting to access a record from the %File file.  Returning to previous window.",
     "Erreur d'extraction de fichier", "Erreur: (%ErrorText) en essayant d'accéder à un enregistrement du fichier %File.  Renvoi à la fenêtre précédente."},
    {43, 5, "View Open Error", "Error: (%ErrorText) attempting to open the current VIEW. Filter and Range Limits ignored.",
     "Erreur d'ouverture de visualisation", "Erreur: (%ErrorText) en essayant d'ouvrir la VISUALISATION actuelle. Le filtre et les limites des plages ne sont pas tenus en compte."},
    {3, 1, "Record Added", "This record has been added to the file. Do you want to add another record?",
     "Ajout d'enregistrement", "Cet enregistrement a été ajouté au fichier. Voulez-vous ajouter un autre enregistrement?"},
    {31, 5, "Record not read", "A record held by another station was encountered reading from the %File file.",
     "Enregistrement non lu", "Un enregistrement tenu par un autre poste a été aperçu en lisant du fichier %File."},
    {5, 5, "Add New Record?", "Record match not found, do you wish to add a new one?",
     "Ajouter nouvel enregistrement?", "Enregistrement équivalent non trouvé, souhaitez-vous en rajouter un nouveau?"},
    {17, 5, "Value Error", "The value of %Field must be in the list : %Message.",
     "Valeur erronée", "La valeur de %Field doit être dans la liste : %Message."},
    {25, 5, "No Records", "There are no records available to process.",
     "Aucun enregistrement", "Il n'y a aucun enregistrement à traiter."},
    {2, 5, "Access Denied", "Could not get write access to %File so trying read-only.",
     "Accès refusé", "N'a pu obtenir le droit d'écriture au fichier %File alors essayant lecture-seulement."},
    {42, 2, "File Usage Error", "Attempt to use file (%File) before it was opened",
     "Erreur d'utilisation de fichier", "Essai d'utiliser le fichier (%File) avant qu'il ne soit ouvert"},
    {44, 5, "Unsupported QBE Column", "The saved QBE column, %Field is not supported. It will be dropped from the query.",
     "Colonne QBE non admise", "La colonne QBE sauvegardée, %Field n'est pas admise. Elle sera omise de la requête."},
    {45, 5, "SMTP Error", "The following SMTP Error occurred: %Message ",
     "Erreur SMTP", "L'erreur SMTP suivante est survenue: %Message "},
    {46, 5, "NNTP Error", "%Message ",
     "Erreur NNTP", "%Message "},
    {47, 5, "Winsock Error", "%Message ",
     "Erreur Winsock", "%Message "},
    {49, 3, "WMF Parser Error", "The File %File is not a valid WMF file.",
     "Erreur d'analyseur WMF", "Le fichier %File n'est pas un fichier WMF valide."},
    {22, 3, "WMF Parser Error", "Get next record from file %File failed.",
     "Erreur d’analyseur WMF", "Rappeler le prochain enregistrement du fichier %File a échoué."},
    {51, 3, "WMF Parser Error", "Cannot find %Field id. Parsing %File.",
     "Erreur d'analyseur WMF", " %Field introuvable id. Analysant le fichier %File."},
    {50, 3, "WMF Parser Error", "Invalid %Field control found. Parsing %File.",
     "Erreur d'analyseur WMF", "Contrôle %Field invalide trouvé. Analysant le fichier %File."},
    {48, 3, "WMF Parser Error", "Adding record to queue failed. Parsing %File.",
     "Erreur d'analyseur WMF", "Ajout d'enregistrement à la file d'attente a échoué. Analysant le fichier %File."},
    {52, 5, "Report Writer Error", "Poorly Formed Comment String \"%Message\" at Position %Field.",
     "Erreur d'écriture de rapport", "Chaîne de commentaire mal formée \"%Message\" à la position %Field."},
    {53, 5, "Report Writer Error", "Unknown Property %Message.",
     "Erreur d'écriture de rapport", "Propriété inconnue %Message."},
    {9, 5, "Record Retrieval Error", "This record was changed or deleted by another station.|Error: (%ErrorText) attempting to access a record from the %File file.",
     "Erreur de récuperation d'enregistrement", "Cet enregistrement a été modifié ou supprimé par un autre poste |Erreur: (%ErrorText) en essayant d'accéder à l'enregistrement du fichier %File "},
};
// clang-format on

std::string to_cp1252(const char* utf8, unsigned number) {
  // Converts one title or text and takes the row's number only for the error message. For example,
  // é is the two bytes C3 A9 in UTF-8 and becomes the single byte E9. The curly apostrophe in the
  // French title of message 22 also passes, since Windows-1252 has it at 92.
  platform::Utf8Result converted = platform::utf8_to_cp1252(utf8);
  // An inexact result is refused here, before the text can enter a list. A Greek letter in a
  // title, for instance, has no place in Windows-1252 and stops the build.
  if (!converted.exact()) {
    // The exception names the message but not the language or the column. When it appears, look at
    // both the title and the text of that row in the language being built.
    throw std::logic_error("message " + std::to_string(number) +
                           ": text has a character outside Windows-1252");
  }
  // The explicit move is needed because converted.text is a member of a local object, which a
  // return statement would copy rather than move on its own.
  return std::move(converted.text);
}

// Makes the complete list for one language, one Message per row and in table order. For message 7
// in French it stores number 7, the severity made from 5, and the title and text from the French
// columns, both converted. Each call repeats the conversion of every row, so a caller that needs
// the list often should keep it.
std::vector<framework::Message> build(framework::Language language) {
  // Only Language::french selects the French columns; any other value gets the English ones, so a
  // further language would need its own columns and a choice here.
  const bool french = language == framework::Language::french;
  std::vector<framework::Message> messages;
  // Makes room for all rows at once, so that adding them does not reallocate the vector.
  messages.reserve(std::size(kMessages));
  for (const MessageRow& row : kMessages) {
    // The cast keeps only the low eight bits before the check. A severity of 261 would arrive as 5
    // and be accepted, so the values in the table must stay within 0 to 255 for the check to mean
    // anything.
    const std::optional<framework::Severity> severity =
        framework::severity_from_byte(static_cast<std::uint8_t>(row.severity));
    // An empty optional means that the byte is no known severity. Stopping here keeps the
    // dereference below valid, and the row's number in the exception tells which entry to correct.
    if (!severity) throw std::logic_error("message " + std::to_string(row.number) + ": severity");
    framework::Message message;
    // Narrows to sixteen bits without a check. The present numbers, at most 53, fit easily, but
    // 65537 would silently become 1 and collide with message 1.
    message.number = static_cast<std::uint16_t>(row.number);
    message.severity = *severity;
    // Only the chosen language is converted, so an unconvertible French text goes unnoticed while
    // just the English list is built. After editing the table, build both lists to find such a
    // fault.
    message.title = to_cp1252(french ? row.french_title : row.english_title, row.number);
    message.text = to_cp1252(french ? row.french_text : row.english_text, row.number);
    // The message is moved because its strings are not needed afterwards; the next pass starts
    // with a new object.
    messages.push_back(std::move(message));
  }
  return messages;
}

}  // namespace

std::vector<framework::Message> english_messages() { return build(framework::Language::english); }

std::vector<framework::Message> french_messages() { return build(framework::Language::french); }

// For callers that hold the language as a value; it gives the same list as the function named
// after that language.
std::vector<framework::Message> messages_for(framework::Language language) {
  return build(language);
}

// Replaces the reporter's texts for one language and needs one call per language if both are
// wanted.
void install_messages(framework::ErrorReporter& reporter, framework::Language language) {
  // The list is finished before SetMessages() is entered. If build() throws, the reporter has not
  // been called and keeps what it had.
  reporter.SetMessages(language, build(language));
}

}  // namespace brenvik::shell
