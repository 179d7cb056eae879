#include "export/csv_save_dialog.h"

#include <QFileDialog>

#include "export/csv_file.h"

QString demandeFichierCsv(QWidget* parent, const QString& dossier, const QString& filtre,
                          const QString& extension) {
    QFileDialog dialogue(parent, QStringLiteral("Enregistrer"), dossier, filtre);
    dialogue.setAcceptMode(QFileDialog::AcceptSave);
    dialogue.setFileMode(QFileDialog::AnyFile);
    // The dialog adds the extension itself, so that its question about an existing file
    // names the file that will really be written.
    dialogue.setDefaultSuffix(extension);
    if (dialogue.exec() != QDialog::Accepted) return QString();
    const QStringList choisis = dialogue.selectedFiles();
    return choisis.isEmpty() ? QString() : nomFichierCSV(choisis.first(), extension);
}
