<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Localizable</name>
    <message><source>Number.Empty</source><translation>die Nummer ist leer</translation></message>
    <message><source>Number.NotANumber</source><translation>das ist keine Telefonnummer</translation></message>
    <message><source>Number.NoRegion</source><translation>die Nummer hat keine Landesvorwahl (+…) und es ist keine Standardregion eingestellt</translation></message>
    <message><source>Number.UnknownCountryCode</source><translation>die Landesvorwahl ist unbekannt</translation></message>
    <message><source>Number.TooShort</source><translation>die Nummer hat zu wenige Ziffern</translation></message>
    <message><source>Number.TooLong</source><translation>die Nummer hat zu viele Ziffern</translation></message>
    <message><source>Number.InvalidLength</source><translation>die Nummer hat eine Länge, die keine Nummer ihres Landes hat</translation></message>
    <message><source>Number.HasExtension</source><translation>die Nummer hat eine Durchwahl, die eine SMS nicht erreicht</translation></message>
    <message><source>Number.OptedOut</source><translation>abgemeldet (hat mit STOP geantwortet)</translation></message>
    <message numerus="yes"><source>ContactsOptedOut.DialogMessage</source><translation><numerusform>%n der gewählten Kontakte hat auf eine frühere Nachricht mit STOP geantwortet und ist abgemeldet.</numerusform><numerusform>%n der gewählten Kontakte haben auf eine frühere Nachricht mit STOP geantwortet und sind abgemeldet.</numerusform></translation></message>
    <message><source>Numbers.Skipped</source><translation>Nicht an diese Empfänger gesendet:
%1</translation></message>
    <message><source>Numbers.SkippedLine</source><translation>%1 (%2): %3</translation></message>
    <message><source>Preview.Button</source><translation>Vorschau</translation></message>
    <message><source>Preview.Column.Name</source><translation>Name</translation></message>
    <message><source>Preview.Column.Number</source><translation>Nummer wie gesendet</translation></message>
    <message><source>Preview.Column.Message</source><translation>Nachricht</translation></message>
    <message><source>Preview.Column.Encoding</source><translation>Kodierung</translation></message>
    <message><source>Preview.Column.Segments</source><translation>Segmente</translation></message>
    <message><source>Preview.Column.Warnings</source><translation>Warnungen</translation></message>
    <message><source>Preview.NoMobileNumber</source><translation>keine Mobilnummer</translation></message>
    <message><source>Preview.EmptyField</source><translation>%1 ist leer</translation></message>
    <message><source>Preview.Totals</source><translation>%1, %2</translation></message>
    <message numerus="yes"><source>Preview.Messages</source><translation><numerusform>%n Nachricht</numerusform><numerusform>%n Nachrichten</numerusform></translation></message>
    <message numerus="yes"><source>Preview.Segments</source><translation><numerusform>%n Segment</numerusform><numerusform>%n Segmente</numerusform></translation></message>
    <message numerus="yes"><source>Preview.WarningCount</source><translation><numerusform>%n Empfänger mit Warnungen</numerusform><numerusform>%n Empfänger mit Warnungen</numerusform></translation></message>
    <message numerus="yes"><source>Preview.NotSentCount</source><translation><numerusform>%n wird nicht gesendet</numerusform><numerusform>%n werden nicht gesendet</numerusform></translation></message>
    <message><source>Counter.Longest</source><translation>Längste Nachricht: %1</translation></message>
    <message><source>Counter.WithoutFields</source><translation>%1 (ohne Seriendruckfelder)</translation></message>
    <message><source>Counter.Unfinished</source><translation>Ein Seriendruckfeld ist noch nicht fertig.</translation></message>
    <message><source>OptOut.Line</source><translation>Keine SMS erwünscht: %1 hat am %2 mit STOP geantwortet.</translation></message>
    <message><source>OptOut.Clear</source><translation>SMS wieder erlauben</translation></message>
    <message><source>OptOut.Cleared</source><translation>SMS an diesen Kontakt sind wieder erlaubt.</translation></message>
    <message><source>OptOut.ClearFailed</source><translation>Die Abmeldung konnte nicht aufgehoben werden: %1</translation></message>
    <message><source>Delivery.queued</source><translation>In Warteschlange</translation></message>
    <message><source>Delivery.accepted</source><translation>Angenommen</translation></message>
    <message><source>Delivery.sending</source><translation>Wird gesendet</translation></message>
    <message><source>Delivery.sent</source><translation>Gesendet</translation></message>
    <message><source>Delivery.delivered</source><translation>Zugestellt</translation></message>
    <message><source>Delivery.undelivered</source><translation>Nicht zugestellt</translation></message>
    <message><source>Delivery.failed</source><translation>Fehlgeschlagen</translation></message>
    <message><source>Delivery.WithError</source><translation>%1 (Fehler %2)</translation></message>
    <message><source>Delivery.NoteLine</source><translation>Zustellung: %1, %2</translation></message>
    <message><source>History.DeliveryStatus</source><translation>Zustellstatus</translation></message>
    <message numerus="yes"><source>History.DeliveryAsked</source><translation><numerusform>Zustellstatus von %n Nachricht aktualisiert.</numerusform><numerusform>Zustellstatus von %n Nachrichten aktualisiert.</numerusform></translation></message>
    <message><source>Region</source><translation>Standardregion:</translation></message>
    <message><source>Region.None</source><translation>Keine (Nummern brauchen +)</translation></message>
    <message><source>PricePerSegment</source><translation>Preis pro Segment:</translation></message>
    <message><source>Placeholder.Price</source><translation>z. B. 0,0079 USD</translation></message>
    <message><source>Preview.TotalsWithCost</source><translation>%1, %2, geschätzte Kosten %3 %4</translation></message>
    <message><source>Preview.WarningsLine</source><translation>%1; %2</translation></message>
    <message><source>Counter.Line</source><translation>%1 · %2 · %3</translation></message>
    <message numerus="yes"><source>Counter.Characters</source><translation><numerusform>%n Zeichen</numerusform><numerusform>%n Zeichen</numerusform></translation></message>
    <message><source>Preview.QuietHoursWait</source><translation>Ruhezeit (%1 bis %2 ihrer Zeit): %3 warten, bis sie endet.</translation></message>
    <message><source>Counter.Ucs2Because</source><translation> · UCS-2 wegen %1</translation></message>
    <message><source>Counter.OverLimit</source><translation> · mehr als die %1 Zeichen, die Twilio annimmt</translation></message>
    <message><source>Counter.UseGsmPunctuation</source><translation>Einfache Anführungszeichen und Striche</translation></message>
</context>
</TS>
