<?xml version="1.0" encoding="UTF-8"?>
<!-- The start page: recently opened documents and the online resources. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
 <xsl:output method="html" encoding="UTF-8"/>
 <xsl:template match="/home">
  <html>
   <head>
    <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
    <link rel="stylesheet" type="text/css" href="mall.css"/>
    <title><xsl:value-of select="main/Title"/></title>
   </head>
   <body class="scroll">
    <table class="ms-classic4-main" width="100%" cellspacing="0" cellpadding="3">
     <tr>
      <td class="ms-classic4-top" width="20"></td>
      <td class="ms-classic4-top"><b><xsl:value-of select="main/Title"/></b></td>
      <td class="ms-classic4-top" width="120"><xsl:value-of select="main/Modified"/></td>
     </tr>
     <tr>
      <td class="ms-classic4-mid"></td>
      <td class="ms-classic4-mid"><xsl:value-of select="main/Name"/></td>
      <td class="ms-classic4-mid"></td>
     </tr>
     <xsl:for-each select="recent/file">
      <tr>
       <xsl:attribute name="class">
        <xsl:choose>
         <xsl:when test="@nr mod 2 = 0">ms-classic4-even</xsl:when>
         <xsl:otherwise>ms-classic4-odd</xsl:otherwise>
        </xsl:choose>
       </xsl:attribute>
       <td><img src="{@image}" width="16" height="16" alt=""/></td>
       <td><a class="link" href="{@url}" title="{@url}"><xsl:value-of select="."/></a></td>
       <td><xsl:value-of select="@modified"/></td>
      </tr>
     </xsl:for-each>
    </table>
    <br/>
    <table class="ms-classic4-main" width="100%" cellspacing="0" cellpadding="3">
     <tr><td class="ms-classic4-top" colspan="2"><b><xsl:value-of select="main/Online"/></b></td></tr>
     <tr class="ms-classic4-odd">
      <td><a class="link" href="{links/homepage}"><xsl:value-of select="main/Support"/></a></td>
      <td class="text"><xsl:value-of select="main/GotoHomePage"/></td>
     </tr>
     <tr class="ms-classic4-even">
      <td><a class="link" href="{links/mail}"><xsl:value-of select="main/Email"/></a></td>
      <td class="text"><xsl:value-of select="main/SendMail"/></td>
     </tr>
     <tr class="ms-classic4-odd">
      <td><a class="link" href="{links/help}"><xsl:value-of select="main/Help"/></a></td>
      <td class="text"><xsl:value-of select="main/GetHelp"/></td>
     </tr>
     <tr class="ms-classic4-even">
      <td><a class="link" href="{links/update}"><xsl:value-of select="main/Updates"/></a></td>
      <td class="text">
       <a class="link" href="{links/update}"><xsl:value-of select="main/Check"/></a>
       <!-- The result of a check on a line of its own, not read as part of the link. -->
       <xsl:if test="string(main/VersionDownload) != '' or string(main/VersionMessage) != ''">
        <br/>
        <xsl:value-of select="main/VersionDownload"/>
        <xsl:value-of select="main/VersionMessage"/>
       </xsl:if>
      </td>
     </tr>
    </table>
   </body>
  </html>
 </xsl:template>
</xsl:stylesheet>
