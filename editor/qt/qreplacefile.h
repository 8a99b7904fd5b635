#pragma once

#include <QByteArray>
#include <QString>

// ReplaceFileContents for the Qt side: the path as the toolkit names files, the bytes as it
// holds them.
bool ReplaceFileContents(const QString& path, const QByteArray& bytes);
