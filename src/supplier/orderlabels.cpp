/*
 * Builds the label printer text for delivered supplier orders. `quoted` turns text into code page
 * 850 and escapes it, and `label` writes the fixed setup commands followed by one label's barcode
 * and text lines. `Copies` counts the labels for each line and carries its count from one line to
 * the next, so one object must be fed the order's lines in order.
 */
#include "supplier/orderlabels.h"

#include <cmath>

#include "supplier/supplierorders.h"

namespace orderlabels {

namespace {

// Code page 850 from 0x80 on; '?' where it draws boxes.
const char16_t kPage850[] =
    u"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜø£Ø×ƒáíóúñÑªº¿®¬½¼¡«»?????ÁÂÀ©????¢¥???????ãÃ???????¤ðÐÊËÈıÍÎÏ????¦Ì?ÓßÔÒõÕµþÞÚÛÙ"
    u"ýÝ¯´\u00AD±‗¾¶§÷¸°¨·¹³²?\u00A0";
// 128 characters for bytes 0x80 to 0xFF plus the terminating null, so a table that gains or loses
// a character stops the build instead of shifting every byte after it.
static_assert(std::size(kPage850) == 129);

// ASCII passes through unchanged. Otherwise the position of the first match in the table gives the
// byte 0x80 + position. A character missing from the table, or one of the box placeholders,
// becomes '?'.
char toPage850(QChar c) {
  if (c.unicode() < 0x80) return char(c.unicode());
  for (int i = 0; i < 128; ++i)
    if (kPage850[i] == c.unicode() && kPage850[i] != u'?') return char(0x80 + i);
  return '?';
}

const char* const kSetup[] = {"GK\"PCX1\"", " ", "GK\"PCX2\"", " ", "GK\"PCX3\"", " ", "GK\"PCX4\"", " ",
                              "GK\"PCX5\"", " ", "I8,1,001", " ", "OD", "Q799,1", "q839", "S4", "D5", "ZT",
                              "JF", " ", "N"};

}  // namespace

QByteArray quoted(const QString& text) {
  QByteArray out;
  out.reserve(text.size() + 2);
  for (QChar c : text) {
    // The escape is added before conversion; a character that turns into '?' needs none, since '?'
    // is neither a quote nor a backslash.
    if (c == '"' || c == '\\') out += '\\';
    out += toPage850(c);
  }
  return out;
}

QByteArray label(const QString& ean, qint64 order, qint64 line, const QString& description, qint64 article) {
  const QString code = QStringLiteral("%1%2").arg(order, 4, 10, QChar('0')).arg(line, 3, 10, QChar('0'));
  QByteArray out;
  auto add = [&out](const QByteArray& l) { out += l + "\r\n"; };
  for (const char* l : kSetup) add(l);
  // The EAN is padded with blanks or cut to exactly 13 characters, so the code and the zeros
  // always start at the same position.
  add("B100,10,0,1,3,3,300,B,\"" + quoted(ean.leftJustified(13, ' ', true) + code + QStringLiteral("0000000")) + '"');
  add("A100,350,0,2,1,1,N,\"" + quoted(description) + '"');
  add("A100,380,0,2,1,1,N,\"NORB TESA\"");
  add("A100,410,0,2,1,1,N,\"Codice art. \"");
  add("A350,410,0,2,1,1,N,\"" + QByteArray::number(article) + '"');
  add("P1");
  return out;
}

// For example, values 3, null, 2.7 and -1 in turn give 3, 3, 2 and 0 labels.
int Copies::next(const db::Value& collic) {
  if (!collic.isNull()) n_ = collic.toDouble();
  if (n_ == 0) n_ = 1;
  // No line gets more labels than the packs a confirmation can store, whatever
  // else reached the field.
  return n_ >= 1 ? int(std::min(std::floor(n_), supplierorders::kDeliveredLimit - 1)) : 0;
}

}  // namespace orderlabels
